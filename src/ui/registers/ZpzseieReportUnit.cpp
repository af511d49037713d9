/*
 * Builds the equipment reports for the year of the current period and offers only the panels that
 * belong to that year. The constructor creates three panels in one loop, indexed by the enum, and
 * ResetFrame then fills their person lists and shows either the two half-year panels or the yearly
 * one. A click passes its index through RunButtonHandler to GenerateClick, which packs that
 * panel's choices into a TZseieReportParameter and runs the matching report. ResetFrame has to run
 * before a click, because the click reads the person list it filled.
 */
#include "ZpzseieReportUnit.h"

#include "BeanEditUnit.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "ComboUtils.h"
#include "DataUnit.h"
#include "MainServicesUnit.h"
#include "PrintReportUnit.h"
#include "ReportParameterUnit.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

TZpzseieReportFrame::TZpzseieReportFrame(QWidget *parent) : TBaseFrame(parent)
{
    const char *const captions[] = {"Zebrany ZSEiE", "Przetworzony ZSEiE", "Zbieranie i przetwarzanie ZSEiE"};
    for (int i = 0; i < 3; ++i) {
        TPanel &panel = Panels[std::size_t(i)];
        const bool halves = i != kYearly;
        panel.Frame = new QFrame(MainPanel);
        SetTag(panel.Frame, 4);
        // The collected and the yearly panel share y = 10, which works because ResetFrame never
        // shows both. The processed one starts at 10 + 170 = 180, ten pixels below the end of the
        // collected one.
        panel.Frame->setGeometry(10, 10 + (i == kProcessed ? 170 : 0), 520, halves ? 160 : 120);
        panel.Caption = new QLabel(QString::fromUtf8(captions[i]), panel.Frame);
        QFont bold = panel.Caption->font();
        bold.setBold(true);
        bold.setPointSize(bold.pointSize() + 2);
        panel.Caption->setFont(bold);
        panel.Caption->setGeometry(12, 8, 480, 26);
        int top = 44;
        if (halves) {
            auto *period = new QLabel(QStringLiteral("Sprawozdanie za:"), panel.Frame);
            period->setGeometry(12, top, 150, 24);
            // Radio buttons exclude each other within one parent widget, so having the frame as
            // parent keeps the two panels' halves independent.
            panel.FirstHalf = new QRadioButton(QStringLiteral("I półrocze"), panel.Frame);
            panel.FirstHalf->setGeometry(170, top, 120, 24);
            panel.SecondHalf = new QRadioButton(QStringLiteral("II półrocze"), panel.Frame);
            panel.SecondHalf->setGeometry(300, top, 120, 24);
            top += 34;
        }
        auto *person = new QLabel(QStringLiteral("Osoba sporządzająca"), panel.Frame);
        person->setGeometry(12, top + 2, 150, 24);
        panel.Person = new QComboBox(panel.Frame);
        panel.Person->setObjectName(QStringLiteral("Person%1").arg(i));
        panel.Person->setGeometry(170, top, 330, 26);
        panel.Generate = new QPushButton(QStringLiteral("Generuj"), panel.Frame);
        SetTag(panel.Generate, 1);
        panel.Generate->setGeometry(410, top + 36, 90, 30);
        connect(panel.Generate, &QPushButton::clicked, this,
                [this, i] { RunButtonHandler([this, i] { GenerateClick(i); }); });
    }
    resize(540, 350);
}

void TZpzseieReportFrame::ResetFrame()
{
    TBaseFrame::ResetFrame();
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    // Without a current period today's year decides. GenerateClick works the year out the same
    // way, so the two must change together.
    const int year = period ? PeriodYear(*period) : QDate::currentDate().year();
    for (int i = 0; i < 3; ++i) {
        TPanel &panel = Panels[std::size_t(i)];
        panel.Persons = PopulateCompanyPersonCombo(panel.Person, nullptr);
        if (panel.Person->currentIndex() < 0 && panel.Persons.size() == 1)
            panel.Person->setCurrentIndex(0);
        panel.Frame->setVisible(i == kYearly ? year >= 2018 : year < 2018);
        if (panel.FirstHalf)
            panel.FirstHalf->setChecked(true);
        if (i != kYearly)
            panel.Generate->setEnabled(true);
    }
    // Fits the visible frames with a margin of 10: 10 + 120 + 10 = 140 for the yearly panel, 180 +
    // 160 + 10 = 350 for the other two.
    resize(width(), year >= 2018 ? 140 : 350);
}

void TZpzseieReportFrame::GenerateClick(int index)
{
    TPanel &panel = Panels[std::size_t(index)];
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    const int year = period ? PeriodYear(*period) : QDate::currentDate().year();
    // 2018 itself gets no such note, 2019 does.
    if (index == kYearly && year > 2018)
        MainServices().ShowInfo(QStringLiteral("Sprawozdanie ma charakter poglądowy. Właściwe sprawozdanie należy "
                                               "składać w BDO, jednak dotychczas nie zostało ono udostępnione. "));
    const TPersonPtr person = ComboBean(panel.Person, panel.Persons);
    if (!person) {
        MainServices().ShowInfo(QStringLiteral("Należy wybrać osobę sporządzającą sprawozdanie"));
        return;
    }
    if (index == kYearly)
        MainServices().ShowInfo(
            QStringLiteral("Przed wygenerowaniem sprawozdania należy w danych dodatkowych oddziału zaznaczyć pole "
                           "\"Zakład przetwarzania ZSEiE\" dla odpowiednich oddziałów. <br>Prosimy o eksport "
                           "sprawozdania do pliku MS Word w celu korekty tabeli 3 i 4 działu V. <br>Ewidencja "
                           "programu nie przewidywała zbierania danych, które okazały się potrzebne do sporządzenia "
                           "sprawozdania opublikowanego 31 grudnia 2018."));
    TZseieReportParameter parameter;
    parameter.PersonId = person->Id;
    // -1 means no half-year, 0 the first and 1 the second: 2017 with the second half checked gives
    // 1. The index is tested first because the yearly panel has no SecondHalf to read.
    parameter.PeriodChoice = index == kYearly || year > 2017 ? -1 : (panel.SecondHalf->isChecked() ? 1 : 0);
    panel.Generate->setEnabled(false);
    try {
        if (index == kCollected)
            RunCollectedZseieReport(parameter);
        else if (index == kProcessed)
            RunProcessedZseieReport(parameter);
        else
            RunZseieReport(parameter);
    } catch (...) {
        // Without this a failed report would leave the button disabled; the exception then goes on
        // to the caller.
        panel.Generate->setEnabled(true);
        throw;
    }
    panel.Generate->setEnabled(true);
}
