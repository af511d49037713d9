/*
 * Finds voivodships, poviats and communes by id, working from the top of the division down. Each
 * lookup needs the parent object, because the children are held in the parent's own list, and that
 * list is read through the DAO only while the parent's Loaded flag is unset. A missing parent
 * therefore makes the levels below it nil as well.
 */
#include "AdmDBUnit.h"

#include "BeansDictionaries.h"
#include "BeansUtils.h"
#include "DataUnit.h"
#include "DataUtils.h"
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

void TAdmDB::CommuneWithParents(int communeId, TVoivodshipPtr &voivodship, TPoviatPtr &poviat, TCommunePtr &commune)
{
    int poviatId = 0;
    int voivodshipId = 0;
    {
        // The block ends the query's life before the lookups below, which may have to read through
        // the DAO themselves.
        TPooledQuery q;
        q->SetSQL(QStringLiteral("SELECT p.\"id\", p.\"voivodship_id\" FROM \"adm_commune\" c JOIN \"adm_poviat\" p ON "
                                 "p.\"id\"=c.\"poviat_id\" WHERE c.\"id\"=:id"));
        q->ParamByName("id").SetInteger(communeId);
        q->Open();
        if (!q->Eof()) {
            poviatId = q->FieldByName("id").AsInteger();
            voivodshipId = q->FieldByName("voivodship_id").AsInteger();
        }
    }
    // An unknown commune leaves both ids at 0, so VoivodshipById gives nil and the next two calls
    // pass it on. The order matters, as each call takes the result of the one before.
    voivodship = VoivodshipById(voivodshipId);
    poviat = PoviatById(poviatId, voivodship);
    commune = CommuneById(communeId, poviat);
}
