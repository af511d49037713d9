/*
 * Plugs the facades' card updates into the card openings' sender hooks and takes them out again.
 */
#include "BdoKeoServicesUnit.h"

#include "BdoApiKeoBFUnit.h"
#include "BdoApiKeokBFUnit.h"
#include "CardOpeningsUnit.h"

void InstallBdoKeoServices()
{
    CardOpeningSenders().UpdateKeoInBdo = [](const TBdoKeoPtr &card) {
        return BdoApiKeoBFInstance().UpdateKeoInBdo(card);
    };
    CardOpeningSenders().UpdateKeokInBdo = [](const TBdoKeokPtr &card) {
        return BdoApiKeokBFInstance().UpdateKeokInBdo(card);
    };
}

void UninstallBdoKeoServices()
{
    // A freshly made TCardOpeningSenders supplies the initial hook, so uninstalling restores the
    // default instead of leaving the facade's lambda in place.
    CardOpeningSenders().UpdateKeoInBdo = TCardOpeningSenders().UpdateKeoInBdo;
    CardOpeningSenders().UpdateKeokInBdo = TCardOpeningSenders().UpdateKeokInBdo;
}
