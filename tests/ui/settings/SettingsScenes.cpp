/*
 * Defines named scenes that bring the main form to a settings page or to the update window in a
 * prepared state. Each scene object takes a name, a function that sets the state up, and a
 * function that finds the window concerned. The settings scenes go through OpenSettingsPage, which
 * opens the dialog from the menu and selects a page, and then choose a tab, row or value on the
 * frame it returns. The update scenes fill the update checker by hand and let the menu entry open
 * the window. The objects live at namespace scope, so they are constructed without being called
 * from anywhere.
 */
#include "ApplicationSettingsUnit.h"
#include "BdoSettingsUnit.h"
#include "BeanEditUnit.h"
#include "FrameNumbers.h"
#include "MainPeriphery.h"
#include "MainUnit.h"
#include "Scenes.h"
#include "SettingsMenuUnit.h"
#include "SettingsPagesUnit.h"
#include "TemplateSettingsUnit.h"
#include "TopMenuUnit.h"
#include "UpdateUnit.h"
#include "UserUnit.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

namespace {

// "Opcje", "Ustawienia..." and the page of that number.
TBaseFrame *OpenSettingsPage(TMainForm &form, int kind)
{
    // The dialog is opened through its menu entry, as the user does it. If the entry is not there,
    // nothing is triggered and the lookup below decides what is returned.
    for (QAction *action : form.TopMenu()->OptionsButton()->menu()->actions())
        if (action->text() == QStringLiteral("Ustawienia..."))
            action->trigger();
    TSettingsForm *dialog = form.SettingsDialog();
    if (!dialog)
        return nullptr;
    // The page is selected before its frame is fetched. Callers cast the result with dynamic_cast,
    // which turns null into null, so a page that cannot be reached ends the setup early instead of
    // crashing it.
    dialog->Pages().Select(kind);
    return dialog->Pages().Frame(kind);
}

// Handed to the scenes as a function and not as a pointer, because no form or dialog exists yet
// when the scene objects are constructed.
QWidget *SettingsDialog(TMainForm &form)
{
    return form.SettingsDialog();
}

void ClickRow(QTableWidget *grid, const QString &login)
{
    // Logins are looked up in column 1, which must hold an item in each row. The signal is emitted
    // directly, so the connected handlers run without a mouse event, and the grid's current cell
    // is not moved by it. An unknown login leaves the grid as it is.
    for (int row = 0; row < grid->rowCount(); ++row)
        if (grid->item(row, 1)->text() == login)
            Q_EMIT grid->cellClicked(row, 1);
}

TAddScene settingsEvidence{QStringLiteral("settings-evidence"),
                           [](TMainForm &form) { OpenSettingsPage(form, fnEvidenceMenuFrame); }, SettingsDialog};

TAddScene settingsNumbering{
    QStringLiteral("settings-numbering"),
    [](TMainForm &form) {
        auto *evidence = dynamic_cast<TEvidenceMenuFrame *>(OpenSettingsPage(form, fnEvidenceMenuFrame));
        if (!evidence)
            return;
        evidence->Tabs().Select(fnTemplateSettingsFrame);
        if (auto *page = dynamic_cast<TTemplateSettingsFrame *>(evidence->Tabs().Frame(fnTemplateSettingsFrame))) {
            // Setting the index from code does not make a combo box emit activated, which Qt
            // reserves for a choice by the user. It is emitted by hand so that the page reacts to
            // the new card type.
            page->FCardType->setCurrentIndex(1);
            Q_EMIT page->FCardType->activated(1);
        }
    },
    SettingsDialog};

TAddScene settingsInvoices{QStringLiteral("settings-invoices"),
                           [](TMainForm &form) {
                               if (auto *evidence =
                                       dynamic_cast<TEvidenceMenuFrame *>(OpenSettingsPage(form, fnEvidenceMenuFrame)))
                                   evidence->Tabs().Select(fnInvoiceSettingsFrame);
                           },
                           SettingsDialog};

TAddScene settingsOther{QStringLiteral("settings-other"),
                        [](TMainForm &form) {
                            if (auto *evidence =
                                    dynamic_cast<TEvidenceMenuFrame *>(OpenSettingsPage(form, fnEvidenceMenuFrame)))
                                evidence->Tabs().Select(fnEvidenceFrame);
                        },
                        SettingsDialog};

TAddScene settingsArchive{QStringLiteral("settings-archive"),
                          [](TMainForm &form) {
                              // The order matters: the option is switched on first, the frame is
                              // reset to take it up, and only then is the archive tab selected.
                              // The option is changed in memory only.
                              Settings().ShowArchiveMenu = true;
                              if (auto *evidence =
                                      dynamic_cast<TEvidenceMenuFrame *>(OpenSettingsPage(form, fnEvidenceMenuFrame))) {
                                  evidence->ResetFrame();
                                  evidence->Tabs().Select(fnKpoSettingsFrame);
                              }
                          },
                          SettingsDialog};

// The user's keys: the page opened from the dialog, a company's row chosen.
TAddScene settingsBdo{QStringLiteral("bdo-settings"),
                      [](TMainForm &form) {
                          auto *page = dynamic_cast<TBdoSettingsFrame *>(OpenSettingsPage(form, fnBdoSettingsFrame));
                          if (!page)
                              return;
                          // The click handlers are called directly, without mouse events, first
                          // for the cell and then for the company list.
                          page->BeanGridClickCell(3, 1);
                          page->CompanyListGridClickCell();
                      },
                      SettingsDialog};

TAddScene settingsDatabase{QStringLiteral("settings-database"),
                           [](TMainForm &form) { OpenSettingsPage(form, fnDBSettingsFrame); }, SettingsDialog};

TAddScene settingsUsers{QStringLiteral("settings-users"),
                        [](TMainForm &form) {
                            if (auto *page = dynamic_cast<TUserFrame *>(OpenSettingsPage(form, fnUserFrame)))
                                ClickRow(page->UserGrid, QStringLiteral("j.kowalczyk"));
                        },
                        SettingsDialog};

TAddScene settingsPermissions{QStringLiteral("settings-permissions"),
                              [](TMainForm &form) {
                                  if (auto *page =
                                          dynamic_cast<TPermissionFrame *>(OpenSettingsPage(form, fnPermissionFrame))) {
                                      // The user is chosen before the pager turns to its second
                                      // tab, so the tab is shown with that user's row already
                                      // handled.
                                      ClickRow(page->UserGrid, QStringLiteral("j.kowalczyk"));
                                      page->PermissionPager->setCurrentIndex(1);
                                  }
                              },
                              SettingsDialog};

TAddScene settingsReports{QStringLiteral("settings-reports"),
                          [](TMainForm &form) {
                              // A copy of the user's own KPO template in the data folder.
                              QDir().mkpath(Settings().UserReportFile(QString()));
                              // The folder was made just before, since opening a file for writing
                              // does not create missing folders.
                              QFile file(Settings().UserReportFile(QStringLiteral("kpo_19_custom.xml")));
                              if (file.open(QIODevice::WriteOnly))
                                  file.write("<report name=\"kpo_19\"/>\n");
                              // Closed before the page opens, so the content has left the write
                              // buffer and the page finds a complete file.
                              file.close();
                              OpenSettingsPage(form, fnCustomReportFrame);
                          },
                          SettingsDialog};

// "Opcje", "Sprawdź dostępność aktualizacji...": the window after the check's
// result, with the addresses of an update service.
void ShowUpdateResult(TMainForm &form, TVersionCheckResult result)
{
    Settings().UseCustomUpdateUrl = true;
    Settings().CustomUpdateUrl = QStringLiteral("https://aktualizacje.veltrano.pl/tavorin/");
    TMainPeriphery &periphery = *form.Periphery();
    // The offer of the timer's check: the window shows it without asking again.
    TUpdateChecker &checker = periphery.Checker();
    // The offer, its change list and the result are filled in before the menu entry is triggered,
    // as the window takes its content from the checker.
    checker.Offered.newVersion = QStringLiteral("5.9.7.0");
    checker.Offered.descr = QStringLiteral("15.01.2027");
    checker.Changes = QStringLiteral("5.9.7.0\n- nowe wzory sprawozdań\n- poprawki w synchronizacji z BDO");
    checker.LastResult = TVersionCheckResult::NewVersion;
    for (QAction *action : form.TopMenu()->OptionsButton()->menu()->actions())
        if (action->text() == QStringLiteral("Sprawdź dostępność aktualizacji..."))
            action->trigger();
    // The window is always opened with the new version first. For another result the checker's
    // value is then replaced and shown in the window already open, so checker and window agree.
    if (result != TVersionCheckResult::NewVersion) {
        checker.LastResult = result;
        periphery.ShowVersionCheckResult(result);
    }
}

// Read from the form at the time of the call, as the window does not exist before the setup has
// triggered the menu entry.
QWidget *UpdateWindow(TMainForm &form)
{
    return form.Periphery()->UpdateForm;
}

TAddScene updateNew{QStringLiteral("update-new"),
                    [](TMainForm &form) { ShowUpdateResult(form, TVersionCheckResult::NewVersion); }, UpdateWindow};
// Takes the second step of ShowUpdateResult: the offer is shown first and then replaced by the
// answer that the program is up to date.
TAddScene updateCurrent{QStringLiteral("update-current"),
                        [](TMainForm &form) { ShowUpdateResult(form, TVersionCheckResult::UpToDate); }, UpdateWindow};

} // namespace
