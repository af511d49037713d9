#pragma once

// What the entry editors of a BDO KEO card read of the card and build alike:
// the entry's card and waste code, whether the card is linked to BDO, the
// commune chosen among the department's commune settings, and an entry's
// own copy of its BDO record (so that a refused save leaves the card's
// entry as it was).

#include "BeanBase.h"

#include <QString>

class QComboBox;

// The entry's card (the card shown when the entry names none).
TKeoPtr EntryCard(const TNewKeoElement &entry);
// The card's waste code as the catalogue holds it (its flags), nil without one.
TWasteCodePtr EntryWasteCode(const TNewKeoElement &entry);
// The card is linked to BDO.
bool EntryCardLinked(const TNewKeoElement &entry);

// "Brak" and the department's commune settings by their commune; the
// commune's item chosen ("Brak" without one).
void FillCommuneChoice(QComboBox *combo, const TCommunePtr &commune);
// The commune of the chosen item, nil for "Brak".
TCommunePtr ChosenCommuneOf(const QComboBox *combo);

// The entry's BDO record (of a KEO or KEOK card) copied, so that the edited
// entry owns it; nil without a record.
void OwnBdoRecord(TNewKeoElement &entry);
// The same, the copy of a stored record read again.
void OwnFreshBdoRecord(TNewKeoElement &entry);

// The entry's BDO record, KEOK's or KEO's (an entry has one of them); nil
// without one. Its additional information read and set.
TBdoRegisterEntry *EntryBdoRecord(const TNewKeoElement &entry);
QString EntryBdoRecordInfo(const TNewKeoElement &entry);
void SetEntryBdoRecordInfo(TNewKeoElement &entry, const QString &info);
