#pragma once

// What the entry editors of a communal card share: the card's waste code,
// the data-entry lock, the refusal shown, and the card told of a stored entry.

#include "BeanBase.h"

#include <QString>
#include <functional>

class QButtonGroup;
class QComboBox;
class QDateEdit;
class QWidget;

// The waste code of the entry's card (the cached one), nil without one.
TWasteCodePtr CommunalEntryWasteCode(const TKeoElement *entry);
// The department's data-entry lock for the date shown; a refusal is shown.
bool AllowCommunalEntryDate(const TKeoElement &entry, const QDateEdit *date);
// True for an empty refusal; else the refusal is shown and the answer is false.
bool PassOrShowRefusal(const QString &refusal);
// A stored entry: the card's list takes it (`listed`, nil for none), the
// editor goes on with its own copies (`detach`), the card hears of it and
// the saved message shows.
void AnnounceStoredEntry(const TKeoElementPtr &entry, const TKeoElementPtr &listed, bool added,
                         const std::function<void(TKeoElement &)> &detach);
// The other department's cards of the code in `combo`: none without a
// department, "Nowa karta" when it has none; the only item, else the card of
// `chosenCardId`, chosen (none otherwise).
void FillDepartmentCardChoice(QComboBox *combo, bool departmentKnown, const TKeoList &cards, int chosenCardId);
// "Pochodzenie z nieruchomości" (zamieszkałych, niezamieszkałych) and
// "Obszar" (miejski, wiejski) as radio rows, each put in the form by `add`.
void NewCommunalOriginRows(QWidget *parent, QButtonGroup *&kind, QButtonGroup *&area,
                           const std::function<void()> &changed,
                           const std::function<void(const QString &caption, QWidget *row)> &add);
// "Sposób gospodarowania" up to 2016: its seven ways, in the stored order.
QComboBox *NewCommunalManageTypeCombo(QWidget *parent);
