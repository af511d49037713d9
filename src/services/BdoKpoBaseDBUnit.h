#pragma once

#include "BeanBase.h"

#include <QDateTime>
#include <QString>
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

// Where a commune lies: its poviat (id and name, read with it) and the
// voivodship of the start-up list.
struct TCommuneSeat
{
    TVoivodshipPtr voivodship;
    TPoviatPtr poviat;
};

// What the KPO and KPOK mirror data classes share: the communes the cards
// name, read once per data object and kept for its life.
class TBdoKpoBaseDB
{
public:
    virtual ~TBdoKpoBaseDB() = default;

    // Nil for id 0; else the kept commune, read on first use.
    TCommunePtr FindCommuneById(int id);
    // Nil for an empty code. A code no commune has is asked again next time.
    TCommunePtr FindCommuneByTeryt(const QString &teryt);
    // A new commune read by id; an id without a row gives an empty commune.
    TCommunePtr ReadCommune(int id);
    // A new commune read by TERYT code; nil when none has it.
    TCommunePtr ReadCommuneByTeryt(const QString &teryt);
    // The poviat and voivodship of a commune, read once per commune id;
    // empty for none or a commune without a poviat.
    TCommuneSeat SeatOfCommune(const TCommunePtr &commune);

private:
    TCommuneList m_communes;
    std::vector<std::pair<int, TCommuneSeat>> m_seats;
};

// Orders a list of cards of one status as its read asks for: by transport
// date for a status above 1, else by planned date; cards without the date
// first, cards of one date in the order read. The engine's sort of the cards'
// wide rows takes longer than their whole read, this one next to nothing.
template <typename Card> void SortCardsByListDate(std::vector<std::shared_ptr<Card>> &cards, int status)
{
    const auto date = [status](const Card &card) -> const QDateTime & {
        return status > 1 ? card.transport_date : card.planned_date;
    };
    std::stable_sort(cards.begin(), cards.end(), [&](const auto &a, const auto &b) {
        const QDateTime &x = date(*a), &y = date(*b);
        return !y.isNull() && (x.isNull() || x < y);
    });
}

// What the mirror is searched by when it is compared with BDO: the role (and
// the KPOK mode), the dates of the search, the department (none: the current
// one) and the stored time of the role's last synchronisation.
struct TKpoMirrorSearch
{
    int Role = 0;
    int Mode = 0;
    QDateTime DateFrom;
    QDateTime DateTo;
    TDepartmentPtr Department;
    TBdoKpoUpdateTimePtr UpdateTime;
};

// One grouped sum of the monthly transfer sheet: the corrected masses of the
// department's cards of a month (of the transport date; 0 without one),
// waste code, status, role and, for communal cards, mode.
struct TMonthlyTransferSum
{
    int month = 0;
    int wastecodeId = 0;
    TWasteCodePtr wastecode; // none when the catalogue has no such code
    int status = 0;
    int role = 0;
    int mode = 0;
    double mass = 0;
};
using TMonthlyTransferSums = std::vector<TMonthlyTransferSum>;

// Where register entries count for the recorded mass of a list of cards: from
// two days before the earliest transport to two days after the latest
// acceptance, both ends left out. Cards without those dates do not move it;
// a list that has none of them counts nothing.
struct TRecordedMassWindow
{
    QDateTime start;
    QDateTime end;
    bool IsEmpty() const { return !start.isValid() || !end.isValid(); }
};
