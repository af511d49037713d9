/*
 * Works out masses, shares, checks and refusal texts for a processed batch in functions that keep
 * no state, plus one small class that does. Masses derived from a share or a dry-matter content
 * are rounded half to even at 4 decimals. TDryMassCoupling needs Enter before its change calls,
 * because the entered field decides which of them take effect.
 */
#include "ProcessingBatch.h"

#include "ProgramUtils.h"

#include <QLocale>
#include <algorithm>

namespace {

QString PolishNumber(double value, int decimals)
{
    static const QLocale polish(QLocale::Polish, QLocale::Poland);
    return polish.toString(value, 'f', decimals);
}

} // namespace

double ShareOfProcessedMass(double processed, double percent)
{
    return RoundHalfEven(4, processed * percent / 100);
}

bool FollowProcessedMass(double processed, double percent, double dryPercent, double &mass, double &dryMass)
{
    if (percent <= 0)
        return false;
    // The dry mass builds on the rounded mass: 10 processed at 33.3333 % gives 3.3333, and half of
    // that, 1.66665, becomes 1.6666.
    mass = ShareOfProcessedMass(processed, percent);
    dryMass = RoundHalfEven(4, mass * dryPercent / 100);
    return true;
}

QString BatchShareText(double mass, double processed)
{
    return processed > 0 ? PolishNumber(mass * 100 / processed, 2) : QStringLiteral("-");
}

QString BatchSumText(double producedSum, double processed)
{
    return processed > 0 ? BatchShareText(producedSum, processed) + QStringLiteral(" %") : QStringLiteral("-");
}

TSchemeCard SchemeCardOf(int cardsOfCode)
{
    if (cardsOfCode <= 0)
        return TSchemeCard::NewCard;
    return cardsOfCode == 1 ? TSchemeCard::TheOnlyCard : TSchemeCard::UserChooses;
}

QString BatchProcessRefusal(const TBatchProcess &process)
{
    const bool inPlant = process.MethodType == 0;
    const bool methodKnown = inPlant ? process.MethodChosen : process.DecreeChosen;
    if (!methodKnown)
        return process.ProcessingType == 0 ? QStringLiteral("Należy wybrać metodę odzysku")
                                           : QStringLiteral("Należy wybrać metodę unieszkodliwiania");
    if (inPlant && !process.PlantChosen)
        return QStringLiteral("Należy wybrać instalację");
    return {};
}

QString ProducedBeforeProcessingRefusal(const QDate &produced, const QDate &processing)
{
    // An invalid date gives no refusal, and neither does the same day.
    if (!produced.isValid() || !processing.isValid() || produced >= processing)
        return {};
    const auto shortDate = [](const QDate &date) {
        return QLocale(QLocale::Polish).toString(date, QStringLiteral("dd.MM.yyyy"));
    };
    return QStringLiteral("Data wytworzenia odpadu (") + WrapInSelTag(shortDate(produced)) +
           QStringLiteral(") nie może być wcześniejsza od daty przetwarzania (") + WrapInSelTag(shortDate(processing)) +
           QStringLiteral(")");
}

void TDryMassCoupling::Set(double mass, double content, double dryMass)
{
    Mass = mass;
    Content = content;
    DryMass = dryMass;
}

void TDryMassCoupling::MassChanged(double mass)
{
    Mass = std::max(0.0, mass);
    DryMass = RoundHalfEven(4, Content * Mass / 100);
}

void TDryMassCoupling::ContentChanged(double content)
{
    // DryMassChanged rounds Content to 2 decimals, so calculating back would alter what was typed:
    // a dry mass of 1 in a mass of 3 gives 33.33 %, which would return as 0.9999.
    if (Entered == fDryMass)
        return;
    Content = std::clamp(content, 0.0, 100.0);
    DryMass = RoundHalfEven(4, Mass * Content / 100);
}

void TDryMassCoupling::DryMassChanged(double dryMass)
{
    if (Entered != fDryMass)
        return;
    DryMass = std::clamp(dryMass, 0.0, Mass);
    // With no mass there is nothing to divide by, so the content stays as it was.
    if (Mass > 0)
        Content = RoundHalfEven(2, DryMass / Mass * 100);
}
