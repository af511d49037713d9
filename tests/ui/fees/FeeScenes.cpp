// The pictures of the fee screens: "Stawki opłat" of the air and wastewater
// menus and the large combustion plant menu, in the sample database's year.
#include "BeanEditUnit.h"
#include "BeanGridUnit.h"
#include "BeanListUnit.h"
#include "ContextSelectorsUnit.h"
#include "DataUtils.h"
#include "FbQuery.h"
#include "FeeBigCauldronListUnit.h"
#include "FeeMenuUnits.h"
#include "FeePlantStatsUnit.h"
#include "FeePlantSubstanceUnit.h"
#include "FeeRows.h"
#include "FeeSceneContext.h"
#include "FeeSubstanceChoiseUnit.h"
#include "FeeSubstanceListUnit.h"
#include "FrameNumbers.h"
#include "GridUtils.h"
#include "MainUnit.h"
#include "MenuClicks.h"
#include "NavigationUnit.h"
#include "PoradyOplatyUnit.h"
#include "PoradyOplatyYearUnit.h"
#include "Scenes.h"

#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// The page is an index into the pager of the year frame, which sits inside the frame the menu
// opens; callers pass the pg constants of TPoradyOplatyYearFrame.
void ShowRatesPage(TMainForm &form, const QString &section, int page)
{
    auto *host = dynamic_cast<TPoradyOplatyFrame *>(OpenFromMenu(form, section, QStringLiteral("Stawki opłat")));
    // The year frame is a separate pointer of the host and may be null; then the page is left as
    // it is and the scene goes on without an error.
    if (host && host->YearFrame)
        host->YearFrame->PoradyOplatyYearPager->setCurrentIndex(page);
}

// Scenes are objects at namespace scope, so they are constructed during static initialisation.
// Work that needs the window therefore sits in the lambda, which gets the form as its argument.
TAddScene feeRatesAir{QStringLiteral("fee-rates-air"), [](TMainForm &form) {
                          ShowRatesPage(form, QStringLiteral("Opłaty (powietrze)"), TPoradyOplatyYearFrame::pgMobile);
                      }};
// Opens the same menu entry as the scene before it; just the page differs.
TAddScene feeRatesSubstances{QStringLiteral("fee-rates-substances"), [](TMainForm &form) {
                                 ShowRatesPage(form, QStringLiteral("Opłaty (powietrze)"),
                                               TPoradyOplatyYearFrame::pgEmissionTech);
                             }};
TAddScene feeRatesWastewater{
    QStringLiteral("fee-rates-wastewater"),
    [](TMainForm &form) { ShowRatesPage(form, QStringLiteral("Opłaty (ścieki)"), TPoradyOplatyYearFrame::pgSludge); }};
TAddScene feeRatesWater{QStringLiteral("fee-rates-water"), [](TMainForm &form) {
                            ShowRatesPage(form, QStringLiteral("Opłaty (woda)"), TPoradyOplatyYearFrame::pgWater);
                        }};
// No tab is picked here, so the picture shows the one the menu opens with. It also leaves the
// department and the year as they are.
TAddScene feeBigCauldronMenu{QStringLiteral("fee-big-cauldron-menu"), [](TMainForm &form) {
                                 OpenFromMenu(form, QStringLiteral("Opłaty (powietrze)"),
                                              QStringLiteral("Kotły (wskaźniki)"));
                             }};

// The installations of FeeRows.h in "Sortownia Swarzędz" in 2025, written once.
void InPaintshopYear(TMainForm &form)
{
    // Done on each call, before the flag is looked at: the rows need writing once, but an earlier
    // scene may have left the window in another department or year.
    ShowSortowniaIn2025(form);
    static bool written = false;
    if (written)
        return;
    // Raised before the write, so if the write throws, later scenes do not try it again. Without
    // the flag the second scene would insert the same fixed ids once more.
    written = true;
    // Period, company and department, in that order. They are ids of the sample database and have
    // to name the same department and year that ShowSortowniaIn2025 picks, or the new rows would
    // not belong to the context on the screen.
    WriteSceneRows(FeeRows::PlantsAndUses(1000008, 199998, 200003));
}

// The tab of the menu "Emisja technologiczna".
TBaseFrame *PaintshopTab(TMainForm &form, int tab)
{
    // The rows are written before the menu is opened, so that the lists it loads can already find
    // them.
    InPaintshopYear(form);
    auto *menu = dynamic_cast<TFeeMenuFrame *>(
        OpenFromMenu(form, QStringLiteral("Opłaty (powietrze)"), QStringLiteral("Emisja technologiczna")));
    if (!menu)
        return nullptr;
    // The tab is made current first and its frame asked for afterwards, the order in which the UI
    // test does it too. The caller casts the result to the frame it expects.
    menu->MenuPager->setCurrentIndex(tab);
    return menu->MadePageFrame(tab);
}

// Tabs of this menu as used here: 0 is the list of installations, 1 their uses, 2 the fee of one
// installation.
TAddScene feePlantList{QStringLiteral("fee-plant-list"), [](TMainForm &form) { PaintshopTab(form, 0); }};
TAddScene feePlantUses{QStringLiteral("fee-plant-uses"), [](TMainForm &form) { PaintshopTab(form, 1); }};
TAddScene feePlantUseEditor{QStringLiteral("fee-plant-use-editor"), [](TMainForm &form) {
                                // The base list class is enough, since the scene needs just the
                                // grid and the edit button.
                                auto *list = dynamic_cast<TBeanListFrame *>(PaintshopTab(form, 1));
                                if (!list)
                                    return;
                                // The row is looked up by the id of the use, so the scene does not
                                // depend on the sorting of the grid. It has to be clicked before
                                // the edit button, which works on the chosen row.
                                list->BeanGridClickCell(GridRowOfId(*list->BeanGrid, FeeRows::OldUse), 1);
                                list->EditBeanBtn->click();
                            }};
TAddScene feePlantFees{QStringLiteral("fee-plant-fees"), [](TMainForm &form) {
                           auto *fees = dynamic_cast<TEmissionTechEvidenceFrame *>(PaintshopTab(form, 2));
                           if (!fees)
                               return;
                           // Takes the first installation in the box.
                           fees->FPlantComboBox->setCurrentIndex(0);
                           // QComboBox emits activated only for a choice made by the user, not for
                           // setCurrentIndex. Without this line a slot waiting for that signal
                           // would not run and the fee list would not be filled for the
                           // installation.
                           Q_EMIT fees->FPlantComboBox->activated(0);
                       }};

// The first tab of a menu of "Opłaty (powietrze)" in the paint shop's year.
TBeanListFrame *PlantListTab(TMainForm &form, const QString &menu)
{
    // Writes the sample rows for whichever menu is asked for, so the air conditioning scenes run
    // in the same department and year as the boiler ones.
    InPaintshopYear(form);
    auto *frame = dynamic_cast<TFeeMenuFrame *>(OpenFromMenu(form, QStringLiteral("Opłaty (powietrze)"), menu));
    if (!frame)
        return nullptr;
    frame->MenuPager->setCurrentIndex(0);
    // Null when the menu did not open or its first tab is not a list; callers that go on to use
    // the list check for it.
    return dynamic_cast<TBeanListFrame *>(frame->MadePageFrame(0));
}

TAddScene feeBigCauldronEditor{QStringLiteral("fee-big-cauldron-editor"), [](TMainForm &form) {
                                   TBeanListFrame *list = PlantListTab(form, QStringLiteral("Kotły (wskaźniki)"));
                                   if (!list)
                                       return;
                                   // The boiler house is of kind 2, the kind this menu lists; the
                                   // paint shop's id would not be found in this grid.
                                   list->BeanGridClickCell(GridRowOfId(*list->BeanGrid, FeeRows::Boilerhouse), 1);
                                   list->EditBeanBtn->click();
                               }};
// A tab of the plant editor opened on the boiler house.
void BigCauldronEditorTab(TMainForm &form, int tab)
{
    TBeanListFrame *list = PlantListTab(form, QStringLiteral("Kotły (wskaźniki)"));
    if (!list)
        return;
    list->BeanGridClickCell(GridRowOfId(*list->BeanGrid, FeeRows::Boilerhouse), 1);
    list->EditBeanBtn->click();
    // The editor is taken from the top of the navigator right after the click, so the click must
    // have opened it by then. An editor without a pager is left on its only view.
    if (auto *editor = dynamic_cast<TBeanEditFrame *>(form.Navigator().TopFrame()); editor && editor->Pager)
        editor->Pager->setCurrentIndex(tab);
}
// Tab numbers count from 0, so the permits are the second tab and the substances, at 3, the
// fourth.
TAddScene feeBigCauldronPermits{QStringLiteral("fee-big-cauldron-permits"),
                                [](TMainForm &form) { BigCauldronEditorTab(form, 1); }};
TAddScene feeBigCauldronSubstances{QStringLiteral("fee-big-cauldron-substances"),
                                   [](TMainForm &form) { BigCauldronEditorTab(form, 3); }};
TAddScene feeCopyFromPeriod{QStringLiteral("fee-copy-from-period"), [](TMainForm &form) {
                                // The button for copying belongs to the list of installations by
                                // period, so the general list type is not enough here. A null list
                                // passes through the cast as null.
                                auto *list = dynamic_cast<TFeePeriodPlantListFrame *>(
                                    PlantListTab(form, QStringLiteral("Kotły (wskaźniki)")));
                                if (list)
                                    list->MoveFromPreviousBtn->click();
                            }};
TAddScene feeAirConditionList{QStringLiteral("fee-air-condition-list"),
                              [](TMainForm &form) { PlantListTab(form, QStringLiteral("Klimatyzacja")); }};
TAddScene feeAirConditionEditor{QStringLiteral("fee-air-condition-editor"), [](TMainForm &form) {
                                    // A new installation is started instead of editing one, so the
                                    // scene needs no sample row of this kind.
                                    if (TBeanListFrame *list = PlantListTab(form, QStringLiteral("Klimatyzacja")))
                                        list->AddBeanBtn->click();
                                }};
TAddScene feeAirConditionSubstances{QStringLiteral("fee-air-condition-substances"), [](TMainForm &form) {
                                        if (TBeanListFrame *list = PlantListTab(form, QStringLiteral("Klimatyzacja")))
                                            list->AddBeanBtn->click();
                                        // Checked apart from the list above: if the list was
                                        // missing, the top frame is some other one, and the cast
                                        // or the pager check stops the tab from being switched.
                                        if (auto *editor = dynamic_cast<TBeanEditFrame *>(form.Navigator().TopFrame());
                                            editor && editor->Pager)
                                            editor->Pager->setCurrentIndex(1);
                                    }};
// The tab "Substancje" of "Katalog substancji".
TBeanListFrame *OwnSubstances(TMainForm &form)
{
    // Unlike the helpers above, this one does not set the department or the year; the catalogue
    // opens in whatever context the window has.
    auto *menu = dynamic_cast<TFeeMenuFrame *>(
        OpenFromMenu(form, QStringLiteral("Opłaty (powietrze)"), QStringLiteral("Katalog substancji")));
    if (!menu)
        return nullptr;
    menu->MenuPager->setCurrentIndex(0);
    return dynamic_cast<TBeanListFrame *>(menu->MadePageFrame(0));
}

TAddScene feeSubstanceList{QStringLiteral("fee-substance-list"), [](TMainForm &form) { OwnSubstances(form); }};
TAddScene feeSubstanceEditor{QStringLiteral("fee-substance-editor"), [](TMainForm &form) {
                                 if (auto *list = OwnSubstances(form))
                                     list->AddBeanBtn->click();
                             }};
TAddScene feeSubstanceChooser{QStringLiteral("fee-substance-chooser"), [](TMainForm &form) {
                                  auto *list = OwnSubstances(form);
                                  if (!list)
                                      return;
                                  list->AddBeanBtn->click();
                                  // The chooser is reached the way a user gets there, through the
                                  // button of an open substance editor, so a new substance has to
                                  // be started first.
                                  if (auto *editor = dynamic_cast<TFeeSubstanceFrame *>(form.Navigator().TopFrame()))
                                      editor->FSubstanceL->ChooseBtn->click();
                              }};

// A heading with a group of the user's, with a line of acrylonitrile; written once.
void WriteSampleGroups()
{
    // A flag of its own, apart from the one for the installations, because either set of rows may
    // be wanted without the other.
    static bool written = false;
    if (!written) {
        written = true;
        // Three levels joined by parent_id: 990200 at level 0, 990201 under it and 990202 under
        // that. The last row ties acrylonitrile (92000) at a rate of 0.5 to the lowest group
        // through substance_group_id, where the rows of FeeRows.h name a source instead.
        WriteSceneRows(
            QStringList{QStringLiteral(R"(INSERT INTO "fee_emission_tech_sub_group" ("id", "parent_id", "level", )"
                                       R"("defined_by", "name", "entity", "combustion", "fuel_type", "deleted") )"
                                       R"(VALUES (990200, 0, 0, 1, 'Procesy technologiczne', 'Mg', 0, 0, 0))"),
                        QStringLiteral(R"(INSERT INTO "fee_emission_tech_sub_group" ("id", "parent_id", "level", )"
                                       R"("defined_by", "name", "entity", "combustion", "fuel_type", "deleted") )"
                                       R"(VALUES (990201, 990200, 1, 1, 'Malowanie', 'Mg', 0, 0, 0))"),
                        QStringLiteral(R"(INSERT INTO "fee_emission_tech_sub_group" ("id", "parent_id", "level", )"
                                       R"("defined_by", "name", "entity", "combustion", "fuel_type", "deleted") )"
                                       R"(VALUES (990202, 990201, 2, 2, 'Lakiernia proszkowa', 'Mg', 0, 0, 0))"),
                        QStringLiteral(R"(INSERT INTO "fee_emission_tech_sub_to_source" ("id", "rate", )"
                                       R"("fee_emission_tech_sub_id", "substance_group_id", "deleted", "efficacy", )"
                                       R"("ash", "sulfur", "calorific") VALUES (990211, 0.5, 92000, 990202, 0, 0, 0, )"
                                       R"(0, 0))")});
    }
}

TAddScene feeSubstanceGroupList{
    QStringLiteral("fee-substance-group-list"), [](TMainForm &form) {
        // Comes before the menu is opened, so that the group tab finds the rows when it loads.
        WriteSampleGroups();
        if (auto *menu = dynamic_cast<TFeeMenuFrame *>(
                OpenFromMenu(form, QStringLiteral("Opłaty (powietrze)"), QStringLiteral("Katalog substancji"))))
            menu->MenuPager->setCurrentIndex(1);
    }};
TAddScene feeSubstanceGroupChooser{QStringLiteral("fee-substance-group-chooser"), [](TMainForm &form) {
                                       WriteSampleGroups();
                                       // Called for the frame it opens, not for its result: the
                                       // chooser is then opened as a child on top of the
                                       // catalogue.
                                       OwnSubstances(form);
                                       form.Navigator().OpenChildFrame(fnFeeSubstanceGroupChoiseFrame);
                                       // A tree starts collapsed and would show just its top
                                       // headings; the sample group lies two levels down.
                                       // findChild searches nested widgets too and returns the
                                       // first tree it meets.
                                       if (auto *tree = form.Navigator().TopFrame()->findChild<QTreeWidget *>())
                                           tree->expandAll();
                                   }};

TAddScene feePlantDevice{QStringLiteral("fee-plant-device"), [](TMainForm &form) {
                             OwnSubstances(form);
                             form.Navigator().OpenChildFrame(fnFeePlantDeviceFrame);
                             if (auto *editor = dynamic_cast<TBeanEditFrame *>(form.Navigator().TopFrame())) {
                                 // The device lives in memory and is handed straight to the
                                 // editor, so the scene writes nothing to the database.
                                 auto device = std::make_shared<TFeePlantDevice>();
                                 device->name = QStringLiteral("Cyklon");
                                 editor->ShowBean(device);
                             }
                         }};

TAddScene feePlantSubstance{QStringLiteral("fee-plant-substance"), [](TMainForm &form) {
                                OwnSubstances(form);
                                auto cyclone = std::make_shared<TFeePlantDevice>();
                                cyclone->Id = 1;
                                cyclone->name = QStringLiteral("Cyklon");
                                // Replaces the whole list of devices with this one, before the
                                // editor is opened, so that the editor can offer it from the
                                // start. The list is not put back after the scene.
                                EmittedSubstanceDevices() = {cyclone};
                                form.Navigator().OpenChildFrame(fnFeePlantSubstanceFrame);
                                auto *editor = dynamic_cast<TFeePlantSubstanceFrame *>(form.Navigator().TopFrame());
                                if (!editor)
                                    return;
                                // The switches and the unit are set before ShowBean, so that they
                                // already hold when the line is shown.
                                editor->ShowCalculation = true;
                                editor->ShowDevices = true;
                                editor->UnitText = QStringLiteral("Mg");
                                auto line = std::make_shared<TFeeEmittedSubstance>();
                                line->substance = std::make_shared<TFeeSubstance>();
                                line->substance->description = QStringLiteral("Pył ogółem");
                                line->rate = 0.5;
                                line->ash = true;
                                // The same object that was put into the device list, so the line's
                                // device is found there whether it is compared by pointer or by
                                // Id.
                                line->device = cyclone;
                                line->efficacy = 80;
                                line->rate_description = QStringLiteral("Wskaźnik z pomiaru okresowego");
                                editor->ShowBean(line);
                            }};

TAddScene feeDecisionList{
    QStringLiteral("fee-decision-list"), [](TMainForm &form) {
        InPaintshopYear(form);
        // Guards the decision alone; the installations have their own flag in InPaintshopYear.
        static bool written = false;
        if (!written) {
            written = true;
            // The decision belongs to company 199998, the one the installations were written for,
            // and runs from 2020-06-01 to 2030-12-31, so it covers the year 2025 shown in the
            // window.
            WriteSceneRows({QStringLiteral(R"(INSERT INTO "fee_decision" ("id", "company_id", "sign", )"
                                           R"("organization", "create_date", "from_date", "expire_date", "kind") )"
                                           R"(VALUES (950001, 199998, 'PZ-1/2020', 'Starosta Poznański', )"
                                           R"('2020-05-04', '2020-06-01', '2030-12-31', 0))")});
        }
        OpenFromMenu(form, QStringLiteral("Opłaty (powietrze)"), QStringLiteral("Decyzje"));
    }};

} // namespace
