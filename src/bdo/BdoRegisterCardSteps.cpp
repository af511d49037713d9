/*
 * Supplies the non-template steps that the register card templates call while downloading,
 * updating and verifying cards. A download gets its token here, turns a failed search into a text,
 * checks each stored mirror's year and ends with a summary built from its counts. Period and
 * company are read from the working context at each call, so a context switched during a run
 * affects the cards that follow.
 */
#include "BdoRegisterCardSteps.h"

#include "BdoApiAuthBFUnit.h"
#include "BdoApiRestDTOUnit.h"
#include "BdoCardActions.h"
#include "BdoDictionaryUnit.h"
#include "BdoEntryStateUnit.h"
#include "BdoKeoBFUnit.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "BusinessServices.h"
#include "DataUnit.h"
#include "KeoBFUnit.h"
#include "ProgramUtils.h"

int CurrentRegisterYear()
{
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    return period ? PeriodYear(*period) : 0;
}

bool SameBdoWasteCode(const TWasteCodePtr &a, const TWasteCodePtr &b)
{
    // Two missing codes count as equal, one missing as different. Past this check, a zero bdo_id
    // must not match, or two different codes without a BDO number would pass as one.
    if (!a || !b)
        return !a && !b;
    return a->Id == b->Id || (a->bdo_id != 0 && a->bdo_id == b->bdo_id);
}

void LogRegisterCardLookupFailure(const QString &name, const QString &reason)
{
    QString line = QStringLiteral("Nie udało się sprawdzić, czy BDO ma już ") + name;
    if (!reason.isEmpty())
        line += QStringLiteral(": ") + reason;
    AppendLogLine(line);
}

QString RegisterDepartmentToken(const TDepartmentPtr &department)
{
    if (!department)
        return BdoAuthBFInstance().GetContextToken();
    return BdoAuthBFInstance().GetContextToken(TBdoPlace{department->Id, department->bdo_id, department->name});
}

TCompanyPtr CurrentRegisterCompany()
{
    return WorkingContext().CurrentCompany;
}

void WarnOfOtherRegisterYear(const TPeriodPtr &period)
{
    const TPeriodPtr &current = WorkingContext().CurrentPeriod;
    // Two period rows of the same year are no mismatch, so the years are compared when the ids
    // differ. A period missing on one side only is logged.
    const bool same = period && current ? period->Id == current->Id || PeriodYear(*period) == PeriodYear(*current)
                                        : !period && !current;
    if (!same)
        AppendLogLine(QStringLiteral("KEO przypisane do błędnego okresu"));
}

double RegisterSumMass(const QStringList &sums, qsizetype index)
{
    try {
        // An index past the end reads as an empty text, so a short list needs no check here.
        return BdoMass(sums.value(index), "sum");
    } catch (const EConvertError &) {
        return 0;
    }
}

QString RegisterCardSearchFailed(const QString &reply)
{
    const QString text = QStringLiteral("Wystąpił błąd wyszukiwania danych, proszę spróbować ponownie");
    AppendBdoLogLine(QStringLiteral("Error:") + text + QLatin1Char(' ') + reply);
    return text;
}

QString RegisterCardSyncSummary(const TRegisterCardCounts &counts, const QString &word, const QString &unchanged)
{
    QString summary;
    if (counts.added > 0)
        summary = QStringLiteral("Pobrano: %1 %2 \n").arg(counts.added).arg(word);
    if (counts.updated > 0)
        summary += QStringLiteral("Zaktualizowano: %1 %2").arg(counts.updated).arg(word);
    // Chosen before the left-out cards are added: with 0 added, 0 updated and 2 left out, the
    // unchanged text comes first and the 2 cards follow on a new line.
    if (summary.isEmpty())
        summary = unchanged;
    if (!counts.withoutCode.isEmpty())
        summary += QLatin1Char('\n') +
                   LeftOutWithoutBdoIdText(QStringLiteral("%1 %2").arg(counts.withoutCode.size()).arg(word),
                                           counts.withoutCode, QStringLiteral("ich kod odpadu"));
    return summary;
}

namespace {

// An update of a register card that timed out is sent again this often.
constexpr int kRegisterCardUpdateResends = 5;

} // namespace

bool SendRegisterCardUpdate(const std::function<TBdoResponse(const QString &token)> &update)
{
    // The resends run inside the token callback, so they repeat the update with the same token.
    const TBdoResponse response = SendWithContextToken(nullptr, [&](const QString &token) {
        return SendBdoEntryUpdate([&] { return update(token); }, kRegisterCardUpdateResends);
    });
    return response.Status == bsDone;
}

TKeoVerifyPtr VerifyRegisterCard(const TKeoPtr &card, const std::function<bool(TKeoVerify &, QString &)> &bdoSide,
                                 bool keok)
{
    auto verify = std::make_shared<TKeoVerify>();
    verify->Id = card->Id;
    verify->keo = card;
    TBdoKeoBF &mirror = *ServiceInstance<TBdoKeoBF>();
    // Counted before the removal, so the result still tells how many duplicates were found. They
    // are removed even when BDO's side then fails.
    verify->duplicates = mirror.CountDuplicateBdoEntries(*card, keok);
    if (verify->duplicates > 0)
        mirror.RemoveDuplicateBdoEntries(*card, keok);
    QString failure;
    // An unsynchronized card skips bdoSide and goes straight to the program's side.
    if (!card->bdo_synchronized || bdoSide(*verify, failure)) {
        TKeoBF &keo = *ServiceInstance<TKeoBF>();
        if (keok)
            keo.FillKeokVerification(*verify);
        else
            keo.FillKeoVerification(*verify);
        verify->success = true;
    } else {
        AppendBdoLogLine((keok ? QStringLiteral("KEOK VERIFY ERROR ") : QStringLiteral("KEO VERIFY ERROR ")) +
                         card->EffectiveNumber() + QStringLiteral(": ") + failure);
    }
    return verify;
}
