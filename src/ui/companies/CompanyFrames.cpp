#include "CompanyFrames.h"

#include "CarNumberUnit.h"
#include "FrameNumbers.h"
#include "PersonUnit.h"

// Contractors.
#include "ContrahentDepartmentListUnit.h"
#include "ContrahentDepartmentUnit.h"
#include "ContrahentListUnit.h"
#include "ContrahentPlantUnit.h"
#include "ContrahentTypeListUnit.h"
#include "ContrahentUnit.h"

QList<TAreaFrame> CompanyFrames()
{
    return {
        // Companies and departments.
        {fnPersonFrame, [] { return new TPersonFrame; }},
        {fnCarNumberFrame, [] { return new TCarNumberFrame; }},
        // Contractors.
        {fnContrahentListFrame, [] { return new TContrahentListFrame; }},
        {fnContrahentFrame, [] { return new TContrahentFrame; }},
        {fnContrahentDepartmentListFrame, [] { return new TContrahentDepartmentListFrame; }},
        {fnContrahentDepartmentFrame, [] { return new TContrahentDepartmentFrame; }},
        {fnContrahentPlantFrame, [] { return new TContrahentPlantFrame; }},
        {fnContrahentTypeListFrame, [] { return new TContrahentTypeListFrame; }},
        {fnContrahentTypeFrame, [] { return new TContrahentTypeFrame; }},
    };
}
