#pragma once

// What the editor of a move of communal waste to another department for
// processing decides without widgets: where the waste goes and the order of
// its checks.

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
