#pragma once

// What the vehicle acceptance certificate and the vehicle dismantling decide
// without widgets: the register card kind and waste code of a certificate,
// its refusals, its store (one write), the owners' order and the split of a
// vehicle's mass by a dismantling scheme.

#include "BeanBase.h"

#include <QString>
#include <vector>

// Numbering kinds of the certificate.
constexpr int kCompleteCarNumbering = 7;
constexpr int kIncompleteCarNumbering = 8;

// The card a certificate goes on: a vehicle subject to the recycling
// obligation (M1, N1) or a special vehicle or moped Le2 goes onto a vehicle
// card (KEP), any other onto a waste card (KEO); a drained vehicle is
// recorded as 16 01 06, any other as 16 01 04*.
struct TCarCardChoice
{
    QString code;
    bool kep = false;
};
TCarCardChoice CarCardChoice(bool dry, bool recyclingObligation, bool specialOrLe2);
int CarTypeOf(bool recyclingObligation, bool specialOrLe2);

// The vehicle's waste code in the catalogue, found by its code text.
TWasteCodePtr VehicleWasteCode(bool dry);

// The latest production year a certificate takes: the current year.
int LatestProductionYear();

// What the certificate editor holds when "Zapisz" is pressed.
struct TCarCertificateInput
{
    QString vin;
    QString number;
    bool cardChosen = false;
    bool dry = false;
    bool recyclingObligation = false;
    bool specialOrLe2 = false;
};
// The first refusal of the certificate's save (the stored certificate as
// it stands before the save); empty when it passes.
QString CarCertificateRefusal(const TCar &stored, const TCarCertificateInput &input);

// The owners not deleted numbered 0, 1, 2, ... in list order.
void RenumberCarOwners(TCarPersonList &owners);

// Stores the certificate in one write on the register entry of its kind:
// `keo` or `kep` is the card chosen (both none: a new card of the vehicle's
// code is made in the same write). The entry on the other kind, if any, is
// deleted; owners and authorised person marked deleted are deleted.
void StoreCarCertificate(const TCarPtr &car, const TKeoPtr &keo, const TKepPtr &kep);

// Deleting a certificate: refused once its dismantling has begun (empty: it
// may go); the delete takes its register entry with it in one write.
QString CarDeleteRefusal(const TCar &car);
void DeleteCarCertificate(const TCar &car);

// One output of a dismantling scheme: its mass and dry mass.
struct TDismantlingShare
{
    double mass = 0;
    double dryMass = 0;
};
// mass × percent / 100 and that × dry percent / 100, each to four decimals
// with halves to even; the shares need not add up to the mass.
TDismantlingShare DismantlingShare(double mass, double percent, double dryPercent);

// The cards the produced lines that need one get, in list order: the card of
// an earlier line of the same code, else a new card of the code, numbered
// now (the numbers stay taken) and stored by the dismantling's write. The
// new cards, in order.
TKeoList CardsForNewCodes(const TKeoElementList &lines);

// Stores a dismantling on a waste card in one write: the new cards, then
// the processing entry with its batch and produced lines, linked from the
// acceptance entry, which stores the vehicle. A processing entry left with
// no live line is deleted with its lines instead (never written when it was
// never stored) and the acceptance entry loses its link. False then.
bool StoreKeoDismantling(const TCarPtr &car, const TKeoElementPtr &acceptance, const TKeoElementPtr &processing,
                         const TKeoList &newCards);
