#include "BdoKeoServicesUnit.h"

#include "BdoApiKeoBFUnit.h"
#include "CardOpeningsUnit.h"

void InstallBdoKeoServices()
{
    CardOpeningSenders().UpdateKeoInBdo = [](const TBdoKeoPtr &card) {
        return BdoApiKeoBFInstance().UpdateKeoInBdo(card);
    };
}

void UninstallBdoKeoServices()
{
    CardOpeningSenders().UpdateKeoInBdo = TCardOpeningSenders().UpdateKeoInBdo;
}
