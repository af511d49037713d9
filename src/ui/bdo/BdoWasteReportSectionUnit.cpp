/*
 * Holds the plain functions behind the report's section lists: state captions, the added buttons
 * and their handlers, the places of business, and the writing and reporting of changes. The
 * templates in the header build on them: new beans and merged rows take their ids from
 * NextTemporaryId, and KeptRecord names an unknown place through PlaceNumber. A list gathers its
 * changes in memory and passes them to StoreChangesOrReload, which writes them or reloads the
 * list. A run of sends collects its results with Add and ends with a single Show.
 */
#include "BdoWasteReportSectionUnit.h"

#include "BaseFrameUnit.h"
#include "BeanEditUnit.h"
#include "BeanListUnit.h"
#include "BeansCompanies.h"
#include "MainServicesUnit.h"
#include "ProgramUtils.h"
#include "WasteReportBFUnit.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>
#include <algorithm>

QString WasteReportStateCaption(int state)
{
    // The position in the table is the state's number, so the order must stay: 0 gives "Robocze",
    // 5 the last caption, and -1 or 6 an empty text.
    static const char *const captions[] = {"Robocze",    "Złożone",      "Skorygowane",
                                           "Do korekty", "Zatwierdzone", "Pozostawione bez rozpoznania"};
    return state >= 0 && state < 6 ? QString::fromUtf8(captions[state]) : QString();
}

QString SectionIStateCaption(int state)
{
    // The register entries' captions of the states the section uses.
    return (state >= wresToSend && state <= wresDeleteError) || state == kWrChangedLocally || state == wresAddUnanswered
               ? EntryStatusCaption(state)
               : QString();
}

QString SectionRowStateCaption(int state)
{
    static const char *const captions[] = {
        "NS - niesklasyfikowany",           "DW - do wysłania do BDO",      "BDO",
        "BD - błąd dodawania do BDO",       "BA - błąd aktualizacji w BDO", "BU - błąd usuwania w BDO",
        "DU - do uzupełnienia po pobraniu", "DM - do modyfikacji"};
    if (state == wresAddUnanswered)
        return QStringLiteral("BO - brak odpowiedzi BDO na dodanie (do sprawdzenia)");
    return state >= 0 && state < 8 ? QString::fromUtf8(captions[state]) : QString();
}

TSectionButtons AddSectionButtons(TBeanListFrame &list)
{
    TSectionButtons buttons;
    buttons.Download = new QPushButton(QStringLiteral("Pobierz z BDO"), list.MainPanel);
    buttons.Send = new QPushButton(QStringLiteral("Wyślij do BDO"), list.MainPanel);
    for (QPushButton *button : {buttons.Download, buttons.Send}) {
        SetTag(button, 1);
        button->resize(130, 30);
    }
    for (QPushButton *button : {list.AddBeanBtn, list.EditBeanBtn, list.DeleteBeanBtn})
        button->resize(130, button->height());
    buttons.DownloadMenu = AttachDropDownArrow(buttons.Download);
    return buttons;
}

QMenu *RegisterAddMenu(TBeanListFrame &list)
{
    // QToolButton and QPushButton don't take ownership in setMenu; the button as parent is what
    // deletes the menu with it.
    auto *menu = new QMenu(list.AddBeanBtn);
    list.AddBeanBtn->setMenu(menu);
    list.EditBeanBtn->hide();
    return menu;
}

void OnTriggered(QAction *action, QObject *owner, const std::function<void()> &handler)
{
    // The handler is captured by value because the reference ends with this call. With the owner
    // as context, Qt drops the connection when the owner is destroyed.
    QObject::connect(action, &QAction::triggered, owner, [handler] { RunButtonHandler(handler); });
}

void OnClicked(QPushButton *button, QObject *owner, const std::function<void()> &handler)
{
    QObject::connect(button, &QPushButton::clicked, owner, [handler] { RunButtonHandler(handler); });
}

int SectionGridWidth(const QWidget &list, int natural)
{
    // The 210 pixels stay free for the buttons, and the lower bound wins: with a natural width of
    // 1000, a page of 900 gives 690, and a page of 300 gives 200 rather than 90.
    const QWidget *page = list.parentWidget();
    return page ? std::max(200, std::min(natural, page->width() - 210)) : natural;
}

bool WasteReportOpenForChanges(const TBdoWasteReport *report)
{
    return report && !report->bdo_id.isEmpty() && report->status == 0;
}

int NextTemporaryId()
{
    // The decrement comes before the return, so the first id is -2 and -1 is never handed out.
    // After -1000000000 the count starts over at -2, well before int could overflow.
    static int next = -1;
    if (next <= -1000000000)
        next = -1;
    return --next;
}

void LoadReportPlaces(const TBdoWasteReportPtr &report)
{
    // A report without a positive Id has no stored places to read; clearing drops those left from
    // before.
    if (report && report->Id > 0)
        WasteReportBFInstance()->ListReportDepartments(report, report->departments);
    else if (report)
        report->departments.clear();
}

TBdoWasteReportDepartmentList PlacesOfDepartment(const TBdoWasteReport &report, const TDepartment *department)
{
    TBdoWasteReportDepartmentList places;
    if (!department)
        return places;
    // Departments are matched by Id, so two separate objects of the same department still pair.
    for (const TBdoWasteReportDepartmentPtr &place : report.departments)
        if (place && place->department && place->department->Id == department->Id)
            places.push_back(place);
    return places;
}

QString PlaceName(const TBdoWasteReportDepartment *place)
{
    return place && place->department ? QString(place->department->name) : QString();
}

QString PlaceNumber(const TBdoWasteReportDepartment *place)
{
    if (!place)
        return {};
    // A place BDO names that the program lacks holds BDO's number itself.
    return place->department ? QString(place->department->bdo_number) : place->bdo_id;
}

void StoreChangesOrReload(TBaseFrame &list, const TWasteReportChanges &changes)
{
    if (changes.Empty())
        return;
    try {
        WasteReportBFInstance()->StoreChanges(changes);
    } catch (...) {
        // Reloading comes before the rethrow, so the list has already dropped the unsaved beans
        // when the caller handles the error.
        list.ResetFrame();
        throw;
    }
}

void ShowSendSectionIFirst()
{
    MainServices().ShowInfo(QStringLiteral("Należy najpierw wysłać dział 1"));
}

void ShowPlacesNotDownloaded(const QStringList &numbers)
{
    if (!numbers.isEmpty())
        MainServices().ShowInfo(
            QStringLiteral("Nie pobrano wpisów miejsc prowadzenia działalności, których nie ma w dziale 1: ") +
            numbers.join(QStringLiteral(", ")) + QStringLiteral(".<br>Należy najpierw pobrać dział 1."));
}

void TWasteReportSendRun::Add(const QString &what, const TActionResult &result)
{
    if (result.Success)
        return;
    m_failures << (result.Message.isEmpty() ? what : what + QStringLiteral(": ") + result.Message);
}

void TWasteReportSendRun::Show(const QString &done) const
{
    // A note alone is enough to replace the toast with the message. One failure and one note give
    // three lines: the heading, the failure, the note.
    if (m_failures.isEmpty() && m_notes.isEmpty()) {
        if (!done.isEmpty())
            MainServices().ShowToast(done);
        return;
    }
    QStringList lines;
    if (!m_failures.isEmpty())
        lines << QStringLiteral("BDO nie przyjęło wszystkich danych:") << m_failures;
    lines << m_notes;
    MainServices().ShowInfo(lines.join(QStringLiteral("<br>")));
}
