#pragma once

// The ZSEiE receipt (panel 69) and transfer (panel 289) of a communal card:
// the editors 138 and 139 with whose data stand as the handing-over party on
// the printed card ("Dane przekazującego na wydruku", proposed by the
// commune's setting for a new entry) and, for a transfer, the kind of
// property the waste came from. A receipt numbered by the program uses the
// commune's own numbering patterns when it has them.

#include "KeoElementKpoZseieUnit.h"
#include "KeoElementReceivedZseieUnit.h"

class QButtonGroup;
class QPlainTextEdit;

class TKeoCommunalReceivedZseieFrame : public TKeoElementReceivedZseieFrame
{
public:
    TKeoCommunalReceivedZseieFrame();

    QButtonGroup *FOwnerDataType = nullptr;

    bool HasChanges() override;
    void FillControls() override;
    void StoreControls() override;
    QString NumberPattern() const override;
};

class TKeoElementCommunalKpoZseieFrame : public TKeoElementKpoZseieFrame
{
public:
    TKeoElementCommunalKpoZseieFrame();

    QButtonGroup *FCommuneKind = nullptr;
    QButtonGroup *FOwnerDataType = nullptr;

    bool HasChanges() override;
    void ClearControls() override;
    void FillControls() override;
    void StoreControls() override;
};

// The commune setting of the entry's card: the card's own, else the cached one of its commune.
TCommuneInfoPtr CommuneInfoOfEntryCard(const TKeoElement &entry);
// The owner-data type a new entry's card starts with: the commune setting's for its kind.
int DefaultOwnerDataType(const TKeoElement &entry, const TKpo &kpo);
// The commune setting of the entry's card read anew and whole (the cached one holds its list columns).
TCommuneInfoPtr LoadedCommuneInfoOfEntryCard(const TKeoElement &entry);
// The numbering pattern of a received card on a communal card: the commune's own
// (of the collection point on a card that is not a collection card), else empty.
QString CommunalReceivedNumberPattern(const TKeoElement *entry);
// A row of radio buttons put in the page's form just above the comment.
QButtonGroup *InsertRadioRowAboveComment(QPlainTextEdit *comment, const QString &caption, const QStringList &items,
                                         const QString &hint, const std::function<void()> &changed);
