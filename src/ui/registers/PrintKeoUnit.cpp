/*
 * Gathers the options of a KEO card printout from the widgets and hands them to RunKeoReport, in
 * one call for a card or a list, or in one call per ticked card for PDF files. The opener fills
 * the shared KeoPrintRequest before the panel opens, and the print click works from a copy of it.
 * ResetFrame loads what depends on the current period, and AdjustWidth lays out the rows by its
 * year. The caption and close icon builders take a panel, so other print options frames can use
 * them.
 */
#include "PrintKeoUnit.h"

#include "BeanEditUnit.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "ComboUtils.h"
#include "DataUnit.h"
#include "FrameNumbers.h"
#include "MainServicesUnit.h"
#include "PrintReportUnit.h"
#include "ProgramUtils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace {

constexpr int kFrameWidth = 560;

// The person chosen last, offered again.
TPersonPtr &LastReportPerson()
{
    static TPersonPtr person;
    return person;
}

// Without a current period the year is 0, which fails the 2011 and 2015 tests below: the person
// box and the sum row stay hidden.
int WorkingYear()
{
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    return period ? PeriodYear(*period) : 0;
}

} // namespace

TKeoPrintRequest &KeoPrintRequest()
{
    static TKeoPrintRequest request;
    return request;
}

void OpenOneKeoCardPrint(const TKeoPtr &card)
{
    TKeoPrintRequest &request = KeoPrintRequest();
    // Start from an empty request, or the cards and folder of an earlier list printout would stay
    // in it.
    request = TKeoPrintRequest();
    request.Mode = kpmOneCard;
    request.Card = card;
    MainServices().OpenChildFrame(fnPrintKeoFrame);
}

QString SavedPdfFilesMessage(int count, const QString &folder)
{
    const char *noun = count == 1 ? "kartę" : count >= 2 && count <= 4 ? "karty" : "kart";
    // The noun and the folder go in through one arg call, so a % sequence inside the folder name
    // is not taken for a placeholder.
    return QStringLiteral("Zapisano %1 %2 w folderze %3").arg(count).arg(QString::fromUtf8(noun), folder);
}

QLabel *NewPrintOptionsCaption(QWidget *panel)
{
    auto *caption = new QLabel(QStringLiteral("Opcje wydruku"), panel);
    QFont font = caption->font();
    font.setBold(true);
    font.setPointSize(font.pointSize() + 2);
    caption->setFont(font);
    caption->setGeometry(20, 12, 300, 28);
    return caption;
}

QPushButton *NewPanelCloseIcon(QWidget *panel)
{
    auto *icon = new QPushButton(panel);
    SetTag(icon, 2);
    icon->setIcon(panel->style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    icon->setFlat(true);
    icon->resize(32, 32);
    return icon;
}

TPrintKeoFrame::TPrintKeoFrame(QWidget *parent) : TBaseFrame(parent)
{
    resize(kFrameWidth, 228);
    CaptionLabel = NewPrintOptionsCaption(MainPanel);
    IconCloseBtn = NewPanelCloseIcon(MainPanel);
    MonthSum = new QCheckBox(QStringLiteral("Sumuj wg miesiąca odpady wytworzone oraz komunalne"), MainPanel);
    MonthSum->setGeometry(20, 50, 390, 24);
    PrintPersonCB = new QCheckBox(QStringLiteral("Drukuj imię i nazwisko osoby sporządzającej"), MainPanel);
    PrintPersonCB->setGeometry(20, 78, 300, 24);
    FReportPerson = new QComboBox(MainPanel);
    FReportPerson->setObjectName(QStringLiteral("FReportPerson"));
    FReportPerson->setGeometry(330, 77, 210, 26);
    FPrintSumCB = new QCheckBox(QStringLiteral("Dodaj wiersz z podsumowaniem"), MainPanel);
    FPrintSumCB->setGeometry(20, 106, 300, 24);
    // The date row and the buttons get no position here; AdjustWidth places them, because their
    // height in the panel depends on the sum row.
    DateCheckBox = new QCheckBox(QStringLiteral("Od:"), MainPanel);
    FDateFrom = new QDateEdit(MainPanel);
    LDateTo = new QLabel(QStringLiteral("do:"), MainPanel);
    FDateTo = new QDateEdit(MainPanel);
    for (QDateEdit *date : {FDateFrom, FDateTo}) {
        date->setCalendarPopup(true);
        date->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        date->resize(110, 26);
    }
    PrintKeoButton = new QPushButton(QStringLiteral("Drukuj..."), MainPanel);
    CancelButton = new QPushButton(QStringLiteral("Anuluj"), MainPanel);
    for (QPushButton *button : {PrintKeoButton, CancelButton}) {
        SetTag(button, 1);
        button->resize(80, 30);
    }
    // The clicked signal comes from the user and not from setChecked, so ResetFrame has to call
    // these handlers itself to bring the widgets into line.
    connect(DateCheckBox, &QCheckBox::clicked, this, [this] { DateCheckBoxClick(); });
    connect(PrintPersonCB, &QCheckBox::clicked, this, [this] { PrintPersonCBClick(); });
    connect(FPrintSumCB, &QCheckBox::clicked, this, [this] { PrintPersonCBClick(); });
    connect(PrintKeoButton, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { PrintKeoButtonClick(); }); });
    connect(CancelButton, &QPushButton::clicked, this, [] { MainServices().CloseChildFrame(); });
    connect(IconCloseBtn, &QPushButton::clicked, this, [] { MainServices().CloseChildFrame(); });
}

void TPrintKeoFrame::ResetFrame()
{
    TBaseFrame::ResetFrame();
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    if (period) {
        // These dates last only while the date box is ticked; otherwise DateCheckBoxClick below
        // replaces them with whole calendar years. A period of 1 January to 31 December 2021 gives
        // 1 January 2020 to 31 December 2022.
        FDateFrom->setDate(period->date_from.addYears(-1));
        FDateTo->setDate(period->date_to.addYears(1));
    }
    const int year = WorkingYear();
    // The preparing person is printed from 2011 on.
    const bool personOffered = year > 2010;
    if (!personOffered)
        PrintPersonCB->setChecked(false);
    PrintPersonCB->setVisible(personOffered);
    // The combo and m_persons are filled together, since the print click looks the chosen person
    // up in that list. The person used last is offered again.
    m_persons = PopulateCompanyPersonCombo(FReportPerson, LastReportPerson().get());
    if (FReportPerson->currentIndex() < 0 && m_persons.size() == 1)
        FReportPerson->setCurrentIndex(0);
    // Runs after the person box got its visibility and tick, because the combo's own visibility is
    // worked out from both.
    PrintPersonCBClick();
    DateCheckBoxClick();
    MonthSum->setVisible(year < 2020);
    PrintKeoButton->setEnabled(true);
}

void TPrintKeoFrame::AdjustWidth()
{
    TBaseFrame::AdjustWidth();
    // The sum row is a box of the printouts from 2015 on.
    const bool sumRow = WorkingYear() >= 2015;
    FPrintSumCB->setVisible(sumRow);
    // Without the sum row everything below it moves up by 28: the dates from 134 to 106, the
    // buttons from 182 to 154, the height from 228 to 200.
    resize(kFrameWidth, sumRow ? 228 : 200);
    const int dates = sumRow ? 134 : 106;
    DateCheckBox->setGeometry(20, dates + 2, 50, 24);
    FDateFrom->move(72, dates);
    LDateTo->setGeometry(192, dates + 2, 30, 24);
    FDateTo->move(224, dates);
    const int buttons = sumRow ? 182 : 154;
    // Measured from the right edge, so the resize above must come first: at width 560 the buttons
    // start at 370 and 460, the icon at 523.
    PrintKeoButton->move(width() - 190, buttons);
    CancelButton->move(width() - 100, buttons);
    IconCloseBtn->move(width() - 37, 5);
}

void TPrintKeoFrame::DateCheckBoxClick()
{
    const bool own = DateCheckBox->isChecked();
    FDateFrom->setEnabled(own);
    FDateTo->setEnabled(own);
    if (own)
        return;
    // Unticked, the dates are overwritten at once and what the user typed is lost. Working year
    // 2021 gives 1 January 2020 to 31 December 2022.
    const int year = WorkingYear();
    FDateFrom->setDate(QDate(year - 1, 1, 1));
    FDateTo->setDate(QDate(year + 1, 12, 31));
}

void TPrintKeoFrame::PrintPersonCBClick()
{
    // Qt's isVisible also requires the parents to be shown, so the result depends on the panel as
    // well as on the box.
    FReportPerson->setVisible(PrintPersonCB->isVisible() && PrintPersonCB->isChecked());
}

void TPrintKeoFrame::PrintKeoButtonClick()
{
    TPersonPtr person;
    // A visible combo makes the person mandatory. A missing choice clears the remembered person
    // and returns before the button is disabled, so the panel stays usable.
    if (FReportPerson->isVisible()) {
        person = ComboBean(FReportPerson, m_persons);
        if (!person) {
            LastReportPerson() = nullptr;
            MainServices().ShowInfo(QStringLiteral("Wybierz osobę sporządzającą"));
            return;
        }
        LastReportPerson() = person;
    }
    PrintKeoButton->setEnabled(false);
    TKeoReportParameter parameter;
    parameter.Person = person;
    parameter.DateFrom = FDateFrom->date().startOfDay();
    // This is midnight at the start of the last chosen day, not its end.
    parameter.DateTo = FDateTo->date().startOfDay();
    parameter.MonthSum = MonthSum->isChecked();
    parameter.SumRow = FPrintSumCB->isVisible() && FPrintSumCB->isChecked();
    // A copy, so that a change of the shared request during the run cannot alter the mode, cards
    // or folder in use here.
    const TKeoPrintRequest request = KeoPrintRequest();
    const auto finish = [this] {
        PrintKeoButton->setEnabled(true);
        MainServices().CloseChildFrame();
    };
    try {
        switch (request.Mode) {
        case kpmOneCard:
            if (request.Card) {
                parameter.Keos = {request.Card};
                // The card is marked as ticked for the run only; the flag is cleared afterwards,
                // and in the catch block if the report throws.
                request.Card->Selected = true;
                RunKeoReport(parameter);
                request.Card->Selected = false;
            }
            break;
        case kpmCards:
            parameter.Keos = request.Cards;
            RunKeoReport(parameter);
            break;
        case kpmPdfFiles: {
            int count = 0;
            for (const TKeoPtr &card : request.Cards) {
                if (!card->Selected)
                    continue;
                // Each file starts from the common options and changes only the card and the path,
                // so nothing carries over from the previous card. A sanitized number of 12 gives
                // "keo 12.pdf" in the requested folder.
                TKeoReportParameter file = parameter;
                file.Keos = {card};
                file.PdfFileName =
                    QDir(request.Folder)
                        .filePath(QStringLiteral("keo ") + SanitizeFileName(card->number) + QStringLiteral(".pdf"));
                RunKeoReport(file);
                ++count;
            }
            MainServices().ShowInfo(SavedPdfFilesMessage(count, request.Folder));
            break;
        }
        default:
            break;
        }
    } catch (...) {
        if (request.Card)
            request.Card->Selected = false;
        // A failed report also enables the button and closes the panel before the exception goes
        // on to the caller.
        finish();
        throw;
    }
    finish();
}
