#include "AdmDBUnit.h"

#include "BeansDictionaries.h"
#include "BeansUtils.h"
#include "DataUnit.h"
#include "ServicesDao.h"

TVoivodshipPtr TAdmDB::VoivodshipById(int id)
{
    if (id == 0)
        return nullptr;
    TVoivodshipPtr voivodship = CachedVoivodship(id);
    if (voivodship)
        LoadPoviats(*voivodship);
    return voivodship;
}

TPoviatPtr TAdmDB::PoviatById(int id, const TVoivodshipPtr &voivodship)
{
    if (!voivodship || id == 0)
        return nullptr;
    LoadPoviats(*voivodship);
    TPoviatPtr poviat = BeanWithId(voivodship->poviats, id);
    if (poviat)
        LoadCommunes(*poviat);
    return poviat;
}

TCommunePtr TAdmDB::CommuneById(int id, const TPoviatPtr &poviat)
{
    if (!poviat || id == 0)
        return nullptr;
    LoadCommunes(*poviat);
    return BeanWithId(poviat->communes, id);
}

void TAdmDB::LoadPoviats(TVoivodship &voivodship)
{
    if (!voivodship.Loaded)
        ConnectedDao().GetPoviats(voivodship);
}

void TAdmDB::LoadCommunes(TPoviat &poviat)
{
    if (!poviat.Loaded)
        ConnectedDao().GetCommunes(poviat);
}
