// The pictures of the product fee statement and the packaging statistics of
// 2022: the scene stores cards of plastics, paper and glass put into
// circulation in the year and settles the single-material kind on its own,
// counting the packaging of the same year.
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansPackaging.h"
#include "ContextSelectorsUnit.h"
#include "DataUnit.h"
#include "MainUnit.h"
#include "MenuClicks.h"
#include "NavigationUnit.h"
#include "PackStatisticsUnit.h"
#include "Scenes.h"
#include "ServicesDao.h"

#include <QTabWidget>

namespace {

// Fills the database with the cards, entries and settings the scenes show. It works on the
// company, period and department chosen in the working context and does nothing when one of them
// is missing, so the year has to be picked before the call.
void StorePackStatisticsSample()
{
    const TWorkingContext &context = WorkingContext();
    if (!context.CurrentCompany || !context.CurrentPeriod || !context.CurrentDepartment)
        return;
    TDataDao &dao = ConnectedDao();
    TPackCardList cards;
    dao.GetPackCards(context.CurrentDepartment->Id, context.CurrentPeriod, 5, cards);
    // One card of kind 0 and material 1 stands for the whole sample. It is the first card stored
    // below, so finding it skips the entries and the settings alike, and masses are not doubled.
    for (const TPackCardPtr &card : cards)
        if (card->cardType && card->cardType->Id == 1 && card->cardKind == 0)
            return; // stored by an earlier run of the scene
    struct TSampleEntry
    {
        int kind, material, type;
        double mass, single, multi;
    };
    // In the second row the single and multi masses add up to the whole: 2900 + 300 = 3200.
    const TSampleEntry entries[] = {{0, 1, 3, 12400, 0, 0}, {0, 1, 1, 3200, 2900, 300}, {0, 1, 5, 1100, 0, 0},
                                    {0, 4, 6, 8300, 0, 0},  {0, 5, 3, 5600, 0, 0},      {1, 4, 3, 950, 0, 0}};
    std::map<std::pair<int, int>, int> cardIds;
    for (const TSampleEntry &e : entries) {
        // A pair not met before gets id 0 from the map, which means its card is still to be
        // stored. Because this is a reference, the id set below is kept for later entries: the
        // first three rows share the card of {0, 1}, and six rows make four cards.
        int &cardId = cardIds[{e.kind, e.material}];
        if (cardId == 0) {
            auto card = std::make_shared<TPackCard>();
            card->period = context.CurrentPeriod;
            card->department = context.CurrentDepartment;
            card->cardKind = e.kind;
            card->cardType = std::make_shared<TPackCardType>();
            card->cardType->Id = e.material;
            dao.SavePackCard(card);
            // The id is read only after the save, since the entries refer to their card by it.
            cardId = card->Id;
        }
        auto entry = std::make_shared<TPackCardElement>();
        entry->card = cardId;
        entry->date = QDateTime(QDate(2022, 6, 15), QTime(0, 0));
        entry->elementType = e.type;
        entry->mass = e.mass;
        entry->massSingle = e.single;
        entry->massMulti = e.multi;
        entry->reduction = e.type == 5;
        dao.SavePackCardElement(entry);
    }
    TPackSettingsPtr settings = dao.GetPackSettings(context.CurrentCompany->Id, context.CurrentPeriod->Id);
    // Only the first kind is switched on, so the paper card of kind 1 stays outside the company's
    // own settlement.
    settings->packTypes = {1, 0, 0, 0};
    settings->startYear = true;
    dao.SavePackSettings(settings);
}

// The year is picked before the sample is stored, because the cards go to the period of the
// working context while their entries are dated 2022.
void ShowPackStatisticsYear(TMainForm &form)
{
    TContextComboBox *periods = form.Selectors()->PeriodComboBox;
    if (periods->currentText() != QStringLiteral("2022"))
        periods->Pick(periods->findText(QStringLiteral("2022")));
    form.resize(1366, 698);
    form.CloseAllChildFrames();
    StorePackStatisticsSample();
}

TAddScene packProductFee{QStringLiteral("pack-product-fee"), [](TMainForm &form) {
                             ShowPackStatisticsYear(form);
                             auto *frame = dynamic_cast<TPackStatisticsFrame *>(
                                 OpenFromMenu(form, QStringLiteral("Opakowania"), QStringLiteral("Opłata produktowa")));
                             // Tabs count from 0, so this is the fifth one. The cast gives null if
                             // another frame or none was opened, and the tab is then left alone.
                             if (frame)
                                 frame->Pager->setCurrentIndex(4);
                         }};

TAddScene packStats{QStringLiteral("pack-stats"), [](TMainForm &form) {
                        ShowPackStatisticsYear(form);
                        OpenFromMenu(form, QStringLiteral("Opakowania"), QStringLiteral("Statystyki opakowań"));
                    }};

// Like the other scenes it prepares the year and sample itself, so it does not depend on which
// scene ran before.
TAddScene packReports{QStringLiteral("pack-reports"), [](TMainForm &form) {
                          ShowPackStatisticsYear(form);
                          OpenFromMenu(form, QStringLiteral("Opakowania"), QStringLiteral("Sprawozdania"));
                      }};

} // namespace
