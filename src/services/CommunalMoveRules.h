#pragma once

// What the entry editors of a communal card decide without widgets: where a
// move of communal waste for processing goes and the order of its checks, and
// the checks of a collection entry with its transfer card.

#include <QString>

// The editor's choices as its checks see them.
struct TCommunalMoveChoice
{
    double mass = 0;
    bool inInstallation = true; // "w instalacji", else "poza instalacją"
    bool plantChosen = false;
    bool departmentChosen = false;
    bool cardsListed = false; // the receiving department has cards of the code
    bool cardChosen = false;
    bool realProduct = false; // a product other than the code's hidden one
    bool sourceWarehouse = false;
    bool targetWarehouse = false;
};

// The first refusal of the move, in the editor's order; empty when it passes.
// Both warehouses or none: a stock movement out of one department always
// enters the other.
QString CommunalMoveRefusal(const TCommunalMoveChoice &choice);

// The receiving department's id: the installation's for "w instalacji", the
// chosen department's otherwise; 0 when not known yet.
int CommunalMoveReceivingDepartment(bool inInstallation, int plantDepartmentId, int chosenDepartmentId);

// The origins of the two warehouse lines of the move: out of a collection
// card (0) or a PSZOK or receiving card (1), and into the receiving card.
int CommunalMoveOutOrigin(int communalKeoType);
int CommunalMoveInOrigin(int communalKeoType);

// The collection entry of a communal card with the transfer card it may
// issue, as its checks see it.
struct TCommunalCollectionChoice
{
    double mass = 0;
    bool zeroMassAllowed = false; // the setting "KpoZeroMass"
    bool areaShown = false;
    bool areaChosen = false;
    bool withKpo = false;            // "Wystaw KPO" ticked or a card held already
    bool contrahentRequired = false; // the editor up to 2016 asks for the contractor of a card
    bool contrahentChosen = false;
    bool newKpo = false;         // the card is not stored yet
    QString number;              // the number field as typed
    bool numberProposed = false; // "KpoForeignNumber": an empty field of a new card takes the next number
    bool signatureDateShown = false;
    bool signatureBeforeDate = false;
    bool realProduct = false;
    bool warehouseChosen = false;
};

// The first refusal, in the editor's order; empty when it passes. A card
// needs its number from its first save: an empty one is refused unless the
// next number will fill it.
QString CommunalCollectionRefusal(const TCommunalCollectionChoice &choice);

// A produced entry scaled from the processed mass by its scheme line: the
// mass by the line's share, the dry mass by the dry-mass content of the
// produced waste itself (never of the processed dry mass), so that a scheme
// and any later change of the mass give the same dry mass; both to 0.0001 Mg.
struct TCommunalProducedMasses
{
    double mass = 0;
    double dryMass = 0;
};
TCommunalProducedMasses CommunalProducedMasses(double processedMass, double percent, double dryPercent);

// The communal processing entry as its checks see them.
struct TCommunalProcessingChoice
{
    QString producedWithoutCard; // the code of the first produced entry with neither a card nor a new one
    bool producedWithoutMass = false;
    double mass = 0;
    bool recovery = true; // "odzysk", else "unieszkodliwianie"
    bool methodChosen = false;
    bool plantChosen = false;
    bool cardChosen = false; // "Nowa karta" counts
    bool realProduct = false;
    bool warehouseChosen = false;
};

// The first refusal, in the editor's order; empty when it passes.
QString CommunalProcessingRefusal(const TCommunalProcessingChoice &choice);
