/*
 * Plugs the KPOK facade into the card converters' place hook; the lambda fetches the facade at
 * each lookup, so installing captures no service instance.
 */
#include "BdoKpoPlaceUnit.h"

#include "BdoKpoDTOUnit.h"
#include "BdoKpokBFUnit.h"
#include "BusinessServices.h"

void InstallKpoPlaceLookup()
{
    KpoPlaceByTerytHook() = [](const QString &teryt) {
        TBdoKpokBF &kpok = *ServiceInstance<TBdoKpokBF>();
        TKpoPlace place;
        place.commune = kpok.FindCommuneByTeryt(teryt);
        const TCommuneSeat seat = kpok.SeatOfCommune(place.commune);
        place.poviat = seat.poviat;
        place.voivodship = seat.voivodship;
        return place;
    };
}
