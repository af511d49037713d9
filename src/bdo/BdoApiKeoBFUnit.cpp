// The card side of the KEO facade: the department's cards of the year
// downloaded into the mirror, one card refreshed, created, updated and
// verified against BDO.

#include "BdoApiKeoBFUnit.h"

#include "BdoApiAuthBFUnit.h"
#include "BdoApiRestDTOUnit.h"
#include "BdoCardActions.h"
#include "BdoEntryStateUnit.h"
#include "BdoEntrySyncSteps.h"
#include "BdoKeoBFUnit.h"
#include "BdoKeoDTOUnit.h"
#include "BdoRestKeoUnit.h"
#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "BusinessServices.h"
#include "DataUnit.h"
#include "KeoBFUnit.h"
#include "KeoDBUnit.h"
#include "ProgramUtils.h"

#include <optional>

TBdoApiKeoBF::TBdoApiKeoBF() : m_rest(std::make_unique<TBdoRestKeo>()) {}

TBdoApiKeoBF::~TBdoApiKeoBF() = default;

TBdoApiKeoBF &BdoApiKeoBFInstance()
{
    static TBdoApiKeoBF instance;
    return instance;
}

namespace {

// Card searches and details are read again this often after a failure.
constexpr int kCardReadResends = 5;
// An update that timed out is sent again this often.
constexpr int kCardUpdateResends = 5;

QString DepartmentToken(const TDepartmentPtr &department)
{
    if (!department)
        return BdoAuthBFInstance().GetContextToken();
    return BdoAuthBFInstance().GetContextToken(TBdoPlace{department->Id, department->bdo_id, department->name});
}

int CurrentYear()
{
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    return period ? PeriodYear(*period) : 0;
}

bool SameYear(const TPeriodPtr &stored, const TPeriodPtr &current)
{
    if (!stored || !current)
        return !stored && !current;
    return stored->Id == current->Id || PeriodYear(*stored) == PeriodYear(*current);
}

// A sum of a page, read as a mass (the Polish form of a JSON number, or a
// text); one that is no mass counts 0.
double SumNumber(const QStringList &sums, qsizetype index)
{
    try {
        return BdoMass(sums.value(index), "sum");
    } catch (const EConvertError &) {
        return 0;
    }
}

} // namespace

// ================================================================ the year's cards

bool TBdoApiKeoBF::SearchAllKeoCards(const QString &token, TKeoCardItems &items, QString &errorText)
{
    items.clear();
    TKeoSearchParam param;
    param.Year = CurrentYear();
    const auto readPage = [&](int index) {
        param.PageIndex = index;
        std::unique_ptr<TKeoSearchDTO> page = m_rest->SearchCards(param, token);
        for (int again = 0; again < kCardReadResends && page->Error; ++again)
            page = m_rest->SearchCards(param, token);
        return page;
    };
    int pages = 1;
    for (int index = 1; index <= pages; ++index) {
        std::unique_ptr<TKeoSearchDTO> page = readPage(index);
        if (page->Error) {
            // Part of a list would read as cards gone from BDO.
            items.clear();
            errorText = QStringLiteral("Wystąpił błąd wyszukiwania danych, proszę spróbować ponownie");
            AppendBdoLogLine(QStringLiteral("Error:") + errorText + QLatin1Char(' ') + page->Response.Message);
            return false;
        }
        if (index == 1)
            pages = page->totalPagesNumber;
        items.insert(items.end(), page->Items.begin(), page->Items.end());
    }
    return true;
}

TBdoKeoPtr TBdoApiKeoBF::DownloadKeoCard(const QString &bdoId, const QString &token)
{
    std::shared_ptr<TBdoKeoDTO> dto = m_rest->GetCard(TKeoParam{bdoId}, token);
    for (int again = 0; again < kCardReadResends && !dto; ++again)
        dto = m_rest->GetCard(TKeoParam{bdoId}, token);
    if (!dto)
        return nullptr;
    try {
        return BdoKeoFromDto(*dto);
    } catch (const EConvertError &error) {
        AppendBdoLogLine(QStringLiteral("Error:") + error.Message());
        return nullptr;
    }
}

bool TBdoApiKeoBF::FetchKeoCards(const TKeoCardItems &items, const QString &token, TBdoKeoList &cards,
                                 QString &errorText)
{
    for (const auto &item : items) {
        TBdoKeoPtr card = DownloadKeoCard(item->keoId, token);
        if (!card) {
            errorText = QStringLiteral("Nie udało się pobrać danych KEO ") + item->cardNumber + QLatin1Char('.');
            return false;
        }
        cards.push_back(card);
    }
    return true;
}

bool TBdoApiKeoBF::KeoDiffers(const TBdoKeo &stored, const TBdoKeo &downloaded)
{
    return IdOf(stored.wastecode) != IdOf(downloaded.wastecode) || stored.is_ex != downloaded.is_ex ||
           stored.ex_description != downloaded.ex_description || stored.produce != downloaded.produce ||
           stored.collect != downloaded.collect || stored.recycle != downloaded.recycle ||
           stored.dispose != downloaded.dispose || stored.can_be_deleted != downloaded.can_be_deleted ||
           qAbs(stored.mass - downloaded.mass) >= 0.00005 ||
           stored.hazard_waste_reclass != downloaded.hazard_waste_reclass ||
           stored.hazard_waste_reclass_desc != downloaded.hazard_waste_reclass_desc;
}

void TBdoApiKeoBF::CopyKeoFields(TBdoKeo &stored, const TBdoKeo &downloaded)
{
    stored.wastecode = downloaded.wastecode;
    stored.is_ex = downloaded.is_ex;
    stored.ex_description = downloaded.ex_description;
    stored.produce = downloaded.produce;
    stored.collect = downloaded.collect;
    stored.recycle = downloaded.recycle;
    stored.dispose = downloaded.dispose;
    stored.can_be_deleted = downloaded.can_be_deleted;
    stored.mass = downloaded.mass;
    stored.hazard_waste_reclass = downloaded.hazard_waste_reclass;
    stored.hazard_waste_reclass_desc = downloaded.hazard_waste_reclass_desc;
}

TActionResult TBdoApiKeoBF::SyncKeoCardsWithBdo(const TDepartmentPtr &department)
{
    TActionResult result;
    const QString token = DepartmentToken(department);
    if (token.isEmpty())
        return result;
    TKeoCardItems items;
    if (!SearchAllKeoCards(token, items, result.Message))
        return result;
    if (items.empty()) {
        result.Success = true;
        result.Info = QStringLiteral("Brak KEO w BDO");
        return result;
    }
    // The search gives the cards of the place of business; the year's KEO
    // cards are those numbered so.
    const QString yearMark = QString::number(CurrentYear()) + QStringLiteral("/KEO");
    TKeoCardItems kept;
    for (const auto &item : items)
        if (item->cardNumber.contains(yearMark))
            kept.push_back(item);
    TBdoKeoList cards;
    QString fetchError;
    const bool fetched = FetchKeoCards(kept, token, cards, fetchError);

    TBdoKeoBF &mirror = *ServiceInstance<TBdoKeoBF>();
    const TWorkingContext &context = WorkingContext();
    int added = 0;
    int updated = 0;
    for (const TBdoKeoPtr &card : cards) {
        card->company = context.CurrentCompany;
        card->department = department;
        const TBdoKeoPtr stored = mirror.FindBdoKeoByBdoId(card->bdo_id, department);
        if (!stored) {
            mirror.StoreBdoKeo(card);
            ++added;
            continue;
        }
        if (!SameYear(stored->period, context.CurrentPeriod))
            AppendLogLine(QStringLiteral("KEO przypisane do błędnego okresu"));
        if (KeoDiffers(*stored, *card)) {
            CopyKeoFields(*stored, *card);
            mirror.StoreBdoKeo(stored);
            ++updated;
        }
    }
    QString summary;
    if (added > 0)
        summary = QStringLiteral("Pobrano: %1 KEO \n").arg(added);
    if (updated > 0)
        summary += QStringLiteral("Zaktualizowano: %1 KEO").arg(updated);
    if (summary.isEmpty())
        summary = QStringLiteral("Brak zmian dla KEO");
    result.Info = summary;
    result.Success = fetched;
    if (!fetched)
        result.Message = fetchError;
    return result;
}

TActionResult TBdoApiKeoBF::RefreshKeoFromBdo(const TBdoKeoPtr &card)
{
    TActionResult result;
    const QString token = BdoAuthBFInstance().GetContextToken();
    if (token.isEmpty())
        return result;
    const TBdoKeoPtr downloaded = DownloadKeoCard(card->bdo_id, token);
    if (!downloaded) {
        result.Message = QStringLiteral("Nie udało się pobrać danych KEO.");
        return result;
    }
    if (KeoDiffers(*card, *downloaded)) {
        CopyKeoFields(*card, *downloaded);
        ServiceInstance<TBdoKeoBF>()->StoreBdoKeo(card);
    }
    result.Success = true;
    return result;
}

// ================================================================ create and update

TBdoKeoPtr TBdoApiKeoBF::BdoKeoFromKeo(const TKeo &card)
{
    const TWorkingContext &context = WorkingContext();
    auto mirror = std::make_shared<TBdoKeo>();
    mirror->wastecode = card.wastecode;
    mirror->company = context.CurrentCompany;
    // The place of business the card is created for, whose token sends it.
    mirror->department = card.department ? card.department : context.CurrentDepartment;
    mirror->period = context.CurrentPeriod;
    mirror->produce = card.produce;
    mirror->collect = card.collect;
    mirror->recycle = card.recycle;
    mirror->dispose = card.dispose;
    mirror->mass = card.initial_mass;
    mirror->is_ex = card.is_ex;
    mirror->ex_description = card.ex_description;
    return mirror;
}

bool TBdoApiKeoBF::CreateKeoInBdo(const TKeoPtr &card)
{
    const TBdoKeoPtr mirror = BdoKeoFromKeo(*card);
    // Sent once: a lost reply must not make a second card in BDO.
    const TBdoResponse response = SendWithContextToken(
        card->department, [&](const QString &token) { return m_rest->CreateCard(*mirror, token); });
    if (response.Status != bsDone)
        return false;
    mirror->keo_connected = true;
    // The mirror and the card's link in one write; a failure leaves the
    // card as it was, in the database and here.
    RunInWriteTransaction([&] {
        TBdoKeoDB().StoreBdoKeo(mirror);
        const TBdoKeoPtr linked = card->bdo_keo;
        const QString bdoId = card->bdo_id;
        const bool synchronized = card->bdo_synchronized;
        OnWriteRollback([card, linked, bdoId, synchronized] {
            card->bdo_keo = linked;
            card->bdo_id = bdoId;
            card->bdo_synchronized = synchronized;
        });
        card->bdo_keo = mirror;
        card->bdo_id = mirror->bdo_id;
        card->bdo_synchronized = true;
        KeoDBInstance()->StoreKeo(card);
    });
    return true;
}

bool TBdoApiKeoBF::UpdateKeoInBdo(const TBdoKeoPtr &card)
{
    const TBdoResponse response = SendWithContextToken(nullptr, [&](const QString &token) {
        return SendBdoEntryUpdate([&] { return m_rest->UpdateCard(*card, token); }, kCardUpdateResends);
    });
    if (response.Status != bsDone)
        return false;
    card->keo_connected = true;
    ServiceInstance<TBdoKeoBF>()->StoreBdoKeo(card);
    return true;
}

// ================================================================ verification

bool TBdoApiKeoBF::FillBdoVerification(TKeoVerify &verify, QString &failure)
{
    const TKeo &card = *verify.keo;
    QString token = DepartmentToken(card.department);
    if (token.isEmpty()) {
        failure = QStringLiteral("Nie udało się wygenerować tokena dostępowego");
        return false;
    }
    TKeoElementSearchParam param;
    param.Card = verify.keo;
    param.BdoCardId = card.bdo_id;
    param.FetchGenerated = param.FetchCollected = param.FetchTreated = param.FetchForwarded = true;
    param.SumsOnly = true;
    // Each kind's count and sums, from the first page of its search.
    QStringList values;
    const auto sums = [&](const auto &read, int &count) {
        const auto search = SearchAllBdoEntries(param, token, read);
        count = search.total;
        values = search.sums;
        return !search.failed;
    };
    const auto pages = [&](auto search) {
        return [this, &param, search](const QString &t) { return (m_rest.get()->*search)(param, t); };
    };
    if (!sums(BdoEntryPages<TKeoCollectedSearchDTO>(pages(&TBdoRestKeo::SearchCollectedEntries)),
              verify.bdo_collected_count)) {
        failure = QStringLiteral("Nie udało się pobrać danych o przyjętych odpadach");
        return false;
    }
    verify.bdo_collected_mass = SumNumber(values, 0);
    if (!sums(BdoEntryPages<TKeoGivenSearchDTO>(pages(&TBdoRestKeo::SearchForwardedEntries)), verify.bdo_given_count)) {
        failure = QStringLiteral("Nie udało się pobrać danych o przekazanych odpadach");
        return false;
    }
    verify.bdo_given_mass = SumNumber(values, 0) + SumNumber(values, 1);
    if (!sums(BdoEntryPages<TKeoProducedSearchDTO>(pages(&TBdoRestKeo::SearchGeneratedEntries)),
              verify.bdo_produced_count)) {
        failure = QStringLiteral("Nie udało się pobrać danych o wytworzonych odpadach");
        return false;
    }
    verify.bdo_produced_mass = SumNumber(values, 0);
    verify.bdo_produced_services_mass = SumNumber(values, 1);
    if (!sums(BdoEntryPages<TKeoProcessingSearchDTO>(pages(&TBdoRestKeo::SearchTreatedEntries)),
              verify.bdo_processed_count)) {
        failure = QStringLiteral("Nie udało się pobrać danych o przetworzonych odpadach");
        return false;
    }
    verify.bdo_processed_mass = 0;
    for (qsizetype i = 0; i < 5; ++i)
        verify.bdo_processed_mass += SumNumber(values, i);
    const TBdoKeoPtr bdoCard = DownloadKeoCard(card.bdo_id, token);
    if (!bdoCard) {
        failure = QStringLiteral("Nie udało się pobrać danych o stanach magazynowych");
        return false;
    }
    verify.bdo_initial_mass = bdoCard->mass;
    return true;
}

TKeoVerifyPtr TBdoApiKeoBF::VerifyKeoCard(const TKeoPtr &card)
{
    auto verify = std::make_shared<TKeoVerify>();
    verify->Id = card->Id;
    verify->keo = card;
    TBdoKeoBF &mirror = *ServiceInstance<TBdoKeoBF>();
    verify->duplicates = mirror.CountDuplicateBdoEntries(*card);
    if (verify->duplicates > 0)
        mirror.RemoveDuplicateBdoEntries(*card);
    QString failure;
    if (!card->bdo_synchronized || FillBdoVerification(*verify, failure)) {
        ServiceInstance<TKeoBF>()->FillKeoVerification(*verify);
        verify->success = true;
    } else {
        AppendBdoLogLine(QStringLiteral("KEO VERIFY ERROR ") + card->EffectiveNumber() + QStringLiteral(": ") +
                         failure);
    }
    return verify;
}
