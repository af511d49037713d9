/*
 * Checks the entry editors of a communal card and works out the few values they derive: the
 * receiving department, the warehouse line origins and the produced masses. The caller copies the
 * state of its editor into a choice structure, and each refusal function returns the message of
 * the first check that fails. The order of the checks therefore decides which message the user
 * sees. Nothing is stored here and no state is kept between calls.
 */
#include "CommunalMoveRules.h"

#include "ProgramUtils.h"

QString CommunalMoveRefusal(const TCommunalMoveChoice &choice)
{
    // The mass is judged at four decimals: 0.00004 rounds to 0 units and is refused, 0.00006
    // rounds to 1 and passes.
    if (qRound(choice.mass * 10000) <= 0)
        return QStringLiteral("Należy podać masę");
    if (choice.inInstallation && !choice.plantChosen)
        return QStringLiteral("Należy wybrać instalację, w której przetwarzamy odpady");
    if (!choice.inInstallation && !choice.departmentChosen)
        return QStringLiteral("Należy wybrać oddział, w którym przetwarzamy odpady");
    if (choice.cardsListed && !choice.cardChosen)
        return QStringLiteral("Należy wybrać kartę ewidencji");
    if (choice.realProduct && !choice.sourceWarehouse)
        return QStringLiteral("Należy wybrać magazyn źródłowy");
    if (choice.realProduct && !choice.targetWarehouse)
        return QStringLiteral("Należy wybrać magazyn docelowy");
    // Reached with one warehouse missing only for a choice without a real product, as the two
    // checks above have already required both for a real one.
    if (choice.sourceWarehouse != choice.targetWarehouse)
        return QStringLiteral("Należy wybrać oba magazyny albo nie wybierać żadnego");
    return {};
}

int CommunalMoveReceivingDepartment(bool inInstallation, int plantDepartmentId, int chosenDepartmentId)
{
    return inInstallation ? plantDepartmentId : chosenDepartmentId;
}

int CommunalMoveOutOrigin(int communalKeoType)
{
    // Paired with CommunalMoveInOrigin: type 0 uses 42 out and 43 in, any other type 44 out and 45
    // in. Change both together.
    return communalKeoType == 0 ? 42 : 44;
}

int CommunalMoveInOrigin(int communalKeoType)
{
    return communalKeoType == 0 ? 43 : 45;
}

QString CommunalCollectionRefusal(const TCommunalCollectionChoice &choice)
{
    if (qRound(choice.mass * 10000) <= 0 && !choice.zeroMassAllowed)
        return QStringLiteral("Masa musi być większa niż 0");
    if (choice.areaShown && !choice.areaChosen)
        return QStringLiteral("Należy wybrać pochodzenie odpadów");
    if (choice.withKpo && choice.contrahentRequired && !choice.contrahentChosen)
        return QStringLiteral("Należy wybrać kontrahenta");
    // Only a truly empty field is left for the proposed number: a field holding just spaces is
    // refused even on a new card.
    if (choice.withKpo && choice.number.trimmed().isEmpty() &&
        !(choice.newKpo && choice.numberProposed && choice.number.isEmpty()))
        return QStringLiteral("Należy wpisać numer KPO");
    if (choice.withKpo && choice.signatureDateShown && choice.signatureBeforeDate)
        return QStringLiteral("Data wystawienia nie może być wcześniejsza od daty przekazania");
    if (choice.realProduct && !choice.warehouseChosen)
        return QStringLiteral("Należy wybrać magazyn");
    return {};
}

TCommunalProducedMasses CommunalProducedMasses(double processedMass, double percent, double dryPercent)
{
    TCommunalProducedMasses masses;
    masses.mass = RoundHalfEven(4, processedMass * percent / 100);
    // Taken from the mass already rounded: 10 processed at 30 percent gives 3, and 50 percent dry
    // content gives 1.5.
    masses.dryMass = RoundHalfEven(4, masses.mass * dryPercent / 100);
    return masses;
}

QString CommunalProcessingRefusal(const TCommunalProcessingChoice &choice)
{
    // Tests for a null string, not an empty one, so a produced entry whose code text is empty but
    // set still counts as lacking a card.
    if (!choice.producedWithoutCard.isNull())
        return QStringLiteral("Należy wybrać kartę ewidencji dla odpadu o kodzie") + choice.producedWithoutCard;
    if (choice.producedWithoutMass)
        return QStringLiteral("Masa wytworzonych odpadów musi być większa od 0");
    if (qRound(choice.mass * 10000) <= 0)
        return QStringLiteral("Masa musi być większa od 0");
    if (!choice.methodChosen)
        return choice.recovery ? QStringLiteral("Należy wybrać metodę odzysku")
                               : QStringLiteral("Należy wybrać metodę unieszkodliwiania");
    if (!choice.plantChosen)
        return QStringLiteral("Należy wybrać instalację");
    if (!choice.cardChosen)
        return QStringLiteral("Należy wybrać kartę ewidencji odpadu");
    if (choice.realProduct && !choice.warehouseChosen)
        return QStringLiteral("Należy wybrać magazyn");
    return {};
}
