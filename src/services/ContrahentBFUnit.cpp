/*
 * Stores contractors and their types, imports them from a sheet, makes them from BDO companies and
 * supplies the cached contractor lists. Writes run inside the facade's Write, and the import uses
 * one for the whole sheet. Before it the sheet is checked against itself and against the cached
 * contractors, afterwards the cached lists are reloaded. Contractors are matched by code and short
 * name together, with the short name brought to the form of ContrahentNameKey, so the checks and
 * the matching must use the same key.
 */
#include "ContrahentBFUnit.h"

#include "AdmDBUnit.h"
#include "AppErrors.h"
#include "BdoCompanyBFUnit.h"
#include "BeanTables.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansUtils.h"
#include "BusinessServices.h"
#include "ContrahentDao.h"
#include "DataDaoImplIBX.h"
#include "DataUnit.h"
#include "ServicesDao.h"
#include "SlowdownProbe.h"

#include <QHash>
#include <QSet>

// Raises only the letters a to z; other letters stay as they are, so "Łódź" becomes "ŁóDź" and
// names that differ only in the case of a Polish letter count as different.
QString ContrahentNameKey(const QString &shortName)
{
    QString key = shortName;
    for (QChar &c : key)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    return key;
}

void TContrahentBF::StoreContrahent(const TContrahentPtr &contrahent)
{
    Write([&] { m_db.StoreContrahent(contrahent); });
}

void TContrahentBF::StoreContrahentDepartment(const TContrahentDepPtr &department)
{
    Write([&] { m_db.StoreContrahentDepartment(department); });
}

bool TContrahentBF::DeleteContrahentIfUnused(int contrahentId)
{
    // The answer of the DAO is passed out through the write, so the caller learns whether the
    // contractor was deleted.
    return Write([&] { return m_db.DeleteContrahentIfUnused(contrahentId); });
}

TContrahentPtr TContrahentBF::FindContrahentByBdoId(const QString &bdoId)
{
    // Searches the cached list, not the database. A contractor that holds the id but is not marked
    // as synchronized is passed over; null means none was found.
    for (const TContrahentPtr &contrahent : CachedContrahentList())
        if (contrahent->bdo_synchronized && contrahent->bdo_id == bdoId)
            return contrahent;
    return nullptr;
}

void TContrahentBF::StoreContrahentType(const TDictionaryElementPtr &type)
{
    // A reference to the cached slot itself: a dictionary made here at once becomes the cached
    // one.
    TDictionaryPtr &dictionary = CachedContrahentTypeDictionary();
    if (!dictionary)
        dictionary = std::make_shared<TDictionary>();
    // The limit applies to new types only, those without an id yet. With six defined, renaming one
    // of them still works.
    if (type->Id <= 0 && dictionary->elements.size() >= 6)
        throw EAppError(QStringLiteral("Można zdefiniować maksymalnie 6 typów kontrahenta"));
    Write([&] {
        TFbQuery &q = *UpdateQuery();
        // The dictionary's row has to exist before the element's, which takes its id.
        if (dictionary->Id <= 0) {
            // The supplied database holds no such dictionary until the first type.
            const int id = AssignNewId(dictionary);
            q.SetSQL(
                QStringLiteral("INSERT INTO \"dictionary\" (\"id\", \"name\", \"label\") VALUES (:id, :name, :label)"));
            q.ParamByName("id").SetInteger(id);
            q.ParamByName("name").SetString(QStringLiteral("contrahent_type"));
            q.ParamByName("label").SetString(QStringLiteral("Typ kontrahenta"));
            q.ExecSQL();
            dictionary->name = QStringLiteral("contrahent_type");
        }
        // Set after the block above, because a dictionary just made gets its id only there.
        type->dictionary_id = dictionary->Id;
        if (type->Id > 0) {
            DictionaryElementCheck().Update(
                q, QStringLiteral("UPDATE \"dictionary_element\" SET \"content\"=:content WHERE \"id\"=:id"), *type,
                [&](TFbQuery &query) {
                    query.ParamByName("content").SetString(type->content);
                    query.ParamByName("id").SetInteger(type->Id);
                });
            // Leaves only the write, not the method; the check of the cached elements below still
            // runs.
            return;
        }
        // The id must be assigned before the parameters are bound, as the insert stores it and the
        // list below is searched by it.
        AssignNewId(type);
        q.SetSQL(QStringLiteral("INSERT INTO \"dictionary_element\" (\"id\", \"dictionary_id\", \"content\") "
                                "VALUES (:id, :dictionary_id, :content)"));
        q.ParamByName("dictionary_id").SetInteger(type->dictionary_id);
        q.ParamByName("id").SetInteger(type->Id);
        q.ParamByName("content").SetString(type->content);
        q.ExecSQL();
    });
    // A renamed type is already in the list and is not added twice; a new one is added only after
    // its write has succeeded.
    if (!BeanWithId(dictionary->elements, type->Id))
        dictionary->elements.push_back(type);
}

// ================================================================ import

namespace {

QString CountText(int count)
{
    // The Polish form for one differs from the rest: "1 kontrahenta", but "0 kontrahentów" and "5
    // kontrahentów".
    return count == 1 ? QStringLiteral("1 kontrahenta") : QString::number(count) + QStringLiteral(" kontrahentów");
}

template <typename Bean> int UnitId(const std::shared_ptr<Bean> &bean)
{
    // Administrative units are compared by id, as the sheet's unit and the stored one may be
    // separate objects. A missing unit counts as id 0, so two missing ones are equal.
    return bean ? bean->Id : 0;
}

// Copies what the sheet says of a found contractor; true when anything differed.
bool TakeImportedData(TContrahent &stored, const TContrahent &sheet)
{
    // Has to be worked out before the copying below, after which both sides would be equal. A
    // field added to the copying belongs here too, or a change in it alone would not be stored.
    const bool differs =
        stored.kind != sheet.kind || stored.longname.text() != sheet.longname.text() ||
        stored.postal_code.text() != sheet.postal_code.text() || stored.city.text() != sheet.city.text() ||
        stored.street.text() != sheet.street.text() || stored.house_nr.text() != sheet.house_nr.text() ||
        stored.flat_nr.text() != sheet.flat_nr.text() || stored.nip.text() != sheet.nip.text() ||
        stored.regon.text() != sheet.regon.text() || stored.pesel.text() != sheet.pesel.text() ||
        stored.doc_number.text() != sheet.doc_number.text() || stored.phone.text() != sheet.phone.text() ||
        stored.fax.text() != sheet.fax.text() || stored.email.text() != sheet.email.text() ||
        UnitId(stored.voivodship) != UnitId(sheet.voivodship) || UnitId(stored.poviat) != UnitId(sheet.poviat) ||
        UnitId(stored.commune) != UnitId(sheet.commune) || stored.dest.text() != sheet.dest.text() ||
        stored.foreign_address.text() != sheet.foreign_address.text() ||
        stored.foreign_country.text() != sheet.foreign_country.text();
    // Every field is taken over, empty ones as well: an empty phone in the sheet clears the stored
    // one. Code and short name are not copied, since the contractor was found by them.
    stored.kind = sheet.kind;
    stored.longname = sheet.longname;
    stored.postal_code = sheet.postal_code;
    stored.city = sheet.city;
    stored.street = sheet.street;
    stored.house_nr = sheet.house_nr;
    stored.flat_nr = sheet.flat_nr;
    stored.nip = sheet.nip;
    stored.regon = sheet.regon;
    stored.pesel = sheet.pesel;
    stored.doc_number = sheet.doc_number;
    stored.phone = sheet.phone;
    stored.fax = sheet.fax;
    stored.email = sheet.email;
    stored.voivodship = sheet.voivodship;
    stored.poviat = sheet.poviat;
    stored.commune = sheet.commune;
    stored.dest = sheet.dest;
    stored.foreign_address = sheet.foreign_address;
    stored.foreign_country = sheet.foreign_country;
    return differs;
}

// Takes over a department's address and units and tells whether any differed. The name is left
// alone, as the caller paired the two departments by it.
bool TakeImportedDepartment(TContrahentDep &stored, const TContrahentDep &sheet)
{
    const bool differs =
        stored.street.text() != sheet.street.text() || stored.house_nr.text() != sheet.house_nr.text() ||
        stored.flat_nr.text() != sheet.flat_nr.text() || stored.postal_code.text() != sheet.postal_code.text() ||
        stored.city.text() != sheet.city.text() || UnitId(stored.voivodship) != UnitId(sheet.voivodship) ||
        UnitId(stored.poviat) != UnitId(sheet.poviat) || UnitId(stored.commune) != UnitId(sheet.commune);
    stored.street = sheet.street;
    stored.house_nr = sheet.house_nr;
    stored.flat_nr = sheet.flat_nr;
    stored.postal_code = sheet.postal_code;
    stored.city = sheet.city;
    stored.voivodship = sheet.voivodship;
    stored.poviat = sheet.poviat;
    stored.commune = sheet.commune;
    return differs;
}

// The first fault of the sheet's own rows: a code or short name twice.
QString FindDuplicateInSheet(const TContrahentList &imported)
{
    // Each map leads from a value to the index of the row where it was first seen; -1 stands for
    // not seen yet.
    QHash<QString, int> firstByCode, firstByName;
    for (int i = 0; i < int(imported.size()); ++i) {
        const TContrahent &contrahent = *imported[std::size_t(i)];
        const QString code = contrahent.code.text();
        const QString name = ContrahentNameKey(contrahent.short_name);
        // An empty code is no code, so any number of rows may lack one. Short names have no such
        // exception: two empty ones count as a repeat.
        const int byCode = code.isEmpty() ? -1 : firstByCode.value(code, -1);
        const int byName = firstByName.value(name, -1);
        // When both repeat, the one whose first occurrence is earlier is reported, and the code
        // wins a tie. With rows (A, X), (B, Y), (B, X), the third repeats the code of index 1 and
        // the name of index 0, so the name is reported.
        if (byCode >= 0 && (byName < 0 || byCode <= byName))
            return QStringLiteral("Błąd. Na wczytywanej liście powtarza się kod (%1). Wiersze: %2 oraz %3")
                .arg(code)
                .arg(byCode + 1)
                .arg(i + 1);
        if (byName >= 0)
            return QStringLiteral("Błąd. Na wczytywanej liście powtarza się skrócona nazwa (%1). Wiersze: %2 oraz %3")
                .arg(contrahent.short_name.text())
                .arg(byName + 1)
                .arg(i + 1);
        if (!code.isEmpty())
            firstByCode.insert(code, i);
        // Recorded only after the row has passed both checks, so a row is never compared with
        // itself.
        firstByName.insert(name, i);
    }
    return {};
}

} // namespace

// Returns text in either case, the fault found or the summary of what was stored. Every check
// comes before the write, so a sheet refused with a fault text has changed nothing; a failing
// write is raised as an exception instead.
QString TContrahentBF::ImportContrahents(const TContrahentList &imported, const QString &fileName)
{
    SLOWDOWN_PROBE("ImportContrahents");
    if (QString fault = FindDuplicateInSheet(imported); !fault.isEmpty())
        return fault;

    // Conflicts with the stored contractors: a code or a short name that
    // stands for another contractor there.
    const TContrahentList &cached = CachedContrahentList();
    // Several stored contractors may share a code or a short name, and each of them has to be
    // examined for a conflict, hence the multi-hashes.
    QMultiHash<QString, TContrahentPtr> cachedByCode, cachedByName;
    QHash<QString, TContrahentPtr> cachedByBoth;
    for (const TContrahentPtr &contrahent : cached) {
        const QString name = ContrahentNameKey(contrahent->short_name);
        if (!contrahent->code.text().isEmpty())
            cachedByCode.insert(contrahent->code.text(), contrahent);
        cachedByName.insert(name, contrahent);
        // The line break keeps the two parts apart: without it, code "1" with name "2A" and code
        // "12" with name "A" would give the same key.
        cachedByBoth.insert(contrahent->code.text() + QLatin1Char('\n') + name, contrahent);
    }
    for (int i = 0; i < int(imported.size()); ++i) {
        const TContrahent &sheet = *imported[std::size_t(i)];
        const QString code = sheet.code.text();
        const QString name = ContrahentNameKey(sheet.short_name);
        const QString row = QString::number(i + 3);
        // The cached list's order decides which conflict is told first.
        TContrahentPtr first;
        bool byCode = false;
        const auto consider = [&](const TContrahentPtr &other, bool codeConflict) {
            const auto position = [&](const TContrahentPtr &bean) { return IndexOfBeanId(cached, bean->Id); };
            // The comparison is strict, so a contractor met again through its name does not
            // replace the conflict already found through its code.
            if (!first || position(other) < position(first)) {
                first = other;
                byCode = codeConflict;
            }
        };
        // An empty code cannot clash by code. A stored contractor of the same short name that does
        // have a code is still caught by the name loop below.
        if (!code.isEmpty())
            for (const TContrahentPtr &other : cachedByCode.values(code))
                if (ContrahentNameKey(other->short_name) != name)
                    consider(other, true);
        for (const TContrahentPtr &other : cachedByName.values(name))
            if (other->code.text() != code)
                consider(other, false);
        if (first && byCode)
            return QStringLiteral("Błąd. Na wczytywanej liście kontrahent o kodzie <sel>%1</sel> ma skróconą nazwę "
                                  "<sel>%2</sel>, w bazie kontrahent o kodzie: <sel>%3</sel> ma skróconą nazwę "
                                  "<sel>%4</sel>. Wiersz: %5")
                .arg(code, sheet.short_name.text(), first->code.text(), first->short_name.text(), row);
        if (first)
            return QStringLiteral("Błąd. Na wczytywanej liście kontrahent o skróconej nazwie <sel>%1</sel> ma kod "
                                  "<sel>%2</sel>, w bazie kontrahent o skróconej nazwie <sel>%3</sel> ma kod "
                                  "<sel>%4</sel>. Wiersz: %5")
                .arg(sheet.short_name.text(), code, first->short_name.text(), first->code.text(), row);
    }
    for (const TContrahentPtr &contrahent : imported) {
        const TContrahentDepList &departments = contrahent->departments;
        // A new map for each contractor: two contractors may both have a department called
        // "Biuro", one contractor may not. The import finds departments by name, so a repeat would
        // make the match ambiguous.
        QHash<QString, int> firstByName;
        for (int j = 0; j < int(departments.size()); ++j) {
            const QString name = departments[std::size_t(j)]->name.text();
            if (const int k = firstByName.value(name, -1); k >= 0)
                return QStringLiteral("Błąd. Na wczytywanej liście oddziałów pojawia się ta sama nazwa oddziału (%1). "
                                      "Wiersze: %2 oraz %3")
                    .arg(name)
                    .arg(k + 2)
                    .arg(j + 2);
            firstByName.insert(name, j);
        }
    }

    // One transaction: a failure half-way stores none of the sheet.
    int added = 0, changed = 0;
    Write([&] {
        for (const TContrahentPtr &sheet : imported) {
            // Both code and short name must agree. After the conflict check, a contractor not
            // found here shares neither a code nor a short name with a stored one.
            const TContrahentPtr found =
                cachedByBoth.value(sheet->code.text() + QLatin1Char('\n') + ContrahentNameKey(sheet->short_name));
            if (!found) {
                // A new contractor is stored as the sheet's own object, with the departments and
                // plants it carries.
                m_db.StoreContrahent(sheet);
                ++added;
                continue;
            }
            // The stored contractor is worked on in a copy: a failure leaves the cached one as it was.
            auto stored = std::make_shared<TContrahent>(*found);
            // Loaded before anything is compared, because the comparison covers the types,
            // departments and plants as well as the plain fields.
            m_db.LoadContrahent(stored);
            bool differs = TakeImportedData(*stored, *sheet);
            // Types are compared as sets, so a different order alone does not count as a change.
            // On a difference the sheet's set replaces the stored one, which also drops types the
            // sheet lacks.
            if (!SameBeanSets(stored->types, sheet->types)) {
                stored->types = sheet->types;
                differs = true;
            }
            QHash<QString, TContrahentDepPtr> departmentFor; // sheet department name -> the one stored
            for (const TContrahentDepPtr &department : sheet->departments) {
                TContrahentDepPtr match;
                for (const TContrahentDepPtr &own : stored->departments)
                    if (!own->Deleted && own->name.text() == department->name.text()) {
                        match = own;
                        break;
                    }
                if (match) {
                    // The call stands first on purpose: with `differs` in front, a contractor
                    // already found changed would skip the copying of its department.
                    differs = TakeImportedDepartment(*match, *department) || differs;
                } else {
                    // The department now belongs to the stored contractor, no longer to the
                    // sheet's.
                    department->contrahent = stored;
                    stored->departments.push_back(department);
                    match = department;
                    differs = true;
                }
                // Entered for found and new departments alike, as a plant in the sheet may belong
                // to either.
                departmentFor.insert(department->name.text(), match);
            }
            for (const TContrahentPlantPtr &plant : sheet->plants) {
                bool present = false;
                for (const TContrahentPlantPtr &own : stored->plants)
                    present = present || (!own->Deleted && own->name.text() == plant->name.text());
                // A plant already there by name stays as it is, its data is not updated from the
                // sheet. Likewise departments and plants the sheet does not mention are kept.
                if (present)
                    continue;
                // The installation points at the department that is stored, not at the sheet's copy of it.
                if (plant->contrahent_dep)
                    plant->contrahent_dep = departmentFor.value(plant->contrahent_dep->name.text());
                plant->contrahent = stored;
                stored->plants.push_back(plant);
                differs = true;
            }
            // A contractor the sheet does not alter is neither written nor counted, so importing
            // an unchanged sheet again reports 0 changed.
            if (differs) {
                m_db.StoreContrahent(stored);
                ++changed;
            }
        }
    });
    // Reached only when the write succeeded. The copies changed above are not the cached objects,
    // so without the reload the lists would go on showing the old data.
    ReloadCachedList(clkContrahents);
    ReloadCachedList(clkContrahentDeps);
    return QStringLiteral("Dodano %1, zmieniono %2 z pliku <sel>%3</sel>.")
        .arg(CountText(added), CountText(changed), fileName);
}

// ================================================================ BDO and places

namespace {

// An address BDO sends without its labels ("ul. Zielona") is the street; the town is then the one
// its postal code names, when it names exactly one.
void TakeUnlabelledAddress(const TBdoCompany &company, TContrahent &contrahent)
{
    const QString address = company.address.trimmed();
    // A colon marks an address with labels, which the address methods of the BDO company take
    // apart; here it is left alone.
    if (address.isEmpty() || address.contains(QLatin1Char(':')))
        return;
    // Only a blank street is filled. "ul. Zielona" gives "Zielona"; an address without the prefix
    // is taken whole.
    if (contrahent.street.text().trimmed().isEmpty()) {
        QString street = address;
        if (street.startsWith(QStringLiteral("ul."), Qt::CaseInsensitive))
            street = street.mid(3).trimmed();
        contrahent.street = street;
    }
    // The town needs the postal code loader, which may not be set; the street found above is kept
    // in that case.
    if (!contrahent.city.text().trimmed().isEmpty() || !AdministrativeLoaders().postalCode)
        return;
    TPnaList rows;
    AdministrativeLoaders().postalCode(company.postal_code.trimmed(), rows);
    QStringList towns;
    // A postal code may come with many rows for one town, so each town is counted once.
    for (const TPnaPtr &row : rows)
        if (!towns.contains(row->city))
            towns << row->city;
    // With two towns or more the choice would be a guess, and with none there is nothing to take;
    // in both cases the city stays empty.
    if (towns.size() == 1)
        contrahent.city = towns.front();
}

} // namespace

// Builds the contractor in memory and returns it without storing it. The BDO company is stored on
// the way if it is not held locally yet, so the call does write to the database.
TContrahentPtr NewContrahentFromBdoCompany(const TBdoCompanyPtr &company)
{
    auto contrahent = std::make_shared<TContrahent>();
    contrahent->bdo_number = company->registration_number;
    contrahent->nip = company->nip;
    contrahent->longname = company->name;
    contrahent->pesel = company->pesel;
    contrahent->house_nr = company->building_number;
    contrahent->flat_nr = company->local_number;
    contrahent->postal_code = company->postal_code;
    contrahent->city = company->AddressCity();
    contrahent->street = company->AddressStreet();
    // Comes after the city and street are set from the labelled address, since it fills only what
    // they left blank.
    TakeUnlabelledAddress(*company, *contrahent);
    // The next code is counted for the current company; without one the contractor gets no code
    // here.
    if (const TCompanyPtr &current = WorkingContext().CurrentCompany)
        contrahent->code = ConnectedDao().GetNextContrahentCode(*current);
    // The units are matched from the top down, each list being loaded for the unit found above it.
    // If the voivodship is not recognised, poviat and commune stay empty; if only the poviat
    // fails, the voivodship is kept.
    if ((contrahent->voivodship = MatchVoivodshipName(company->AddressVoivodship()))) {
        TAdmDB adm;
        adm.LoadPoviats(*contrahent->voivodship);
        if ((contrahent->poviat = MatchPoviatName(company->AddressPoviat(), contrahent->voivodship->poviats))) {
            adm.LoadCommunes(*contrahent->poviat);
            contrahent->commune = MatchCommuneName(company->AddressCommune(), contrahent->poviat->communes);
        }
    }
    // With a NIP the kind keeps its default. Without one, a PESEL gives kind 1 and the lack of
    // both gives kind 2.
    if (company->nip.isEmpty())
        contrahent->kind = company->pesel.isEmpty() ? 2 : 1;
    TBdoCompanyBF *bdo = ServiceInstance<TBdoCompanyBF>();
    TBdoCompanyPtr local = bdo->FindBdoCompanyByBdoId(company->company_id);
    // A company already held locally is reused, so repeated calls for the same BDO id do not store
    // it again.
    if (!local) {
        bdo->StoreBdoCompany(company);
        local = company;
    }
    contrahent->bdo_company = local;
    contrahent->bdo_id = company->company_id;
    // Id and mark are set together because FindContrahentByBdoId accepts a contractor only when
    // both fit.
    contrahent->bdo_synchronized = true;
    return contrahent;
}

// ================================================================ cached lists

void InstallContrahentServices()
{
    // The list held so far is handed on to the facade with the company of the given context, which
    // may be null.
    RegisterCachedListLoader<TContrahent>(
        clkContrahents, [](const TWorkingContext &context, int, const TContrahentList &cached) {
            TContrahentList list;
            ServiceInstance<TContrahentBF>()->LoadContrahents(context.CurrentCompany.get(), cached, list);
            return list;
        });
    // Departments are loaded without regard to the company, so the context is not used here.
    RegisterCachedListLoader<TContrahentDep>(
        clkContrahentDeps, [](const TWorkingContext &, int, const TContrahentDepList &cached) {
            TContrahentDepList list;
            ServiceInstance<TContrahentBF>()->LoadAllContrahentDepartments(cached, list);
            return list;
        });
    // A contractor made for a weighbridge customer.
    NewContrahentStore() = [](const TContrahentPtr &contrahent) {
        ServiceInstance<TContrahentBF>()->StoreContrahent(contrahent);
    };
    // Documents of the data layer name contractors they need whole.
    SetContrahentLoader(
        [](const TContrahentPtr &contrahent) { ServiceInstance<TContrahentBF>()->LoadContrahent(contrahent); });
}

void UninstallContrahentServices()
{
    RegisterCachedListLoader<TContrahent>(clkContrahents, nullptr);
    RegisterCachedListLoader<TContrahentDep>(clkContrahentDeps, nullptr);
    SetContrahentLoader(nullptr);
}
