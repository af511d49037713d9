/*
 * Builds the table that pairs frame numbers with functions creating the matching frames:
 * companies, departments and contractors, their linking with BDO, and permits, with the entries of
 * CatalogueFrames added at the end. No frame is constructed while the table is built. Each entry
 * written here holds a lambda without captures, so a frame comes into being when that function is
 * called, and a second call makes a second, independent frame.
 */
#include "CompanyFrames.h"
#include "CatalogueFrames.h"

#include "CarNumberUnit.h"
#include "CompanyListUnit.h"
#include "CompanyUnit.h"
#include "ContrahentBdoSearchUnit.h"
#include "ContrahentDecisionUnit.h"
#include "ContrahentDepBdoSearchUnit.h"
#include "ContrahentDepartmentListUnit.h"
#include "ContrahentDepartmentUnit.h"
#include "ContrahentListUnit.h"
#include "ContrahentPlantUnit.h"
#include "ContrahentTypeListUnit.h"
#include "ContrahentUnit.h"
#include "DecisionUnit.h"
#include "DepartmentListUnit.h"
#include "DepartmentUnit.h"
#include "FrameNumbers.h"
#include "PersonUnit.h"
#include "SynchronizeCompanyWithBdoUnit.h"
#include "SynchronizeContrahentDepWithBdoUnit.h"
#include "SynchronizeContrahentWithBdoUnit.h"
#include "SynchronizeDepartmentWithBdoUnit.h"

// The lambdas create their frames with plain new, without a parent, and keep no pointer to them,
// so the caller of such a function takes over the object. This table is what ties a number to its
// class: when a frame class is replaced or split, its entry has to change here as well, or the
// number goes on producing the old class.
QList<TAreaFrame> CompanyFrames()
{
    // The list grows in three steps, the initializer, the << chain and the final +=. Each one
    // appends, so entries made earlier keep their places and the catalogue entries come last.
    QList<TAreaFrame> frames{
        // Companies and departments.
        {fnCompanyListFrame, [] { return new TCompanyListFrame; }},
        {fnCompanyChooseListFrame, [] { return new TCompanyChooseListFrame; }},
        {fnCompanyFrame, [] { return new TCompanyFrame; }},
        {fnDepartmentListFrame, [] { return new TDepartmentListFrame; }},
        {fnDepartmentChooseListFrame, [] { return new TDepartmentChooseListFrame; }},
        {fnDepartmentFrame, [] { return new TDepartmentFrame; }},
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
        // BDO linking of companies, departments and contractors.
        {fnSynchronizeCompanyWithBdoFrame, [] { return new TSynchronizeCompanyWithBdoFrame; }},
        {fnSynchronizeDepartmentWithBdoFrame, [] { return new TSynchronizeDepartmentWithBdoFrame; }},
        {fnSynchronizeContrahentWithBdoFrame, [] { return new TSynchronizeContrahentWithBdoFrame; }},
        {fnSynchronizeContrahentDepWithBdoFrame, [] { return new TSynchronizeContrahentDepWithBdoFrame; }},
        {fnContrahentBdoSearchFrame, [] { return new TContrahentBdoSearchFrame; }},
        {fnContrahentDepBdoSearchFrame, [] { return new TContrahentDepBdoSearchFrame; }},
    };
    // Permits.
    frames << TAreaFrame{fnDecisionListFrame, [] { return new TDecisionListFrame; }}
           << TAreaFrame{fnDecisionFrame, [] { return new TDecisionFrame; }}
           << TAreaFrame{fnDecisionWarehouseFrame, [] { return new TDecisionWarehouseFrame; }}
           << TAreaFrame{fnDecisionCodeFrame, [] { return new TDecisionCodeFrame; }}
           << TAreaFrame{fnDecisionCodeProducedFrame, [] { return new TDecisionCodeProducedFrame; }}
           << TAreaFrame{fnDecisionCodeProcessingFrame, [] { return new TDecisionCodeProcessingFrame; }}
           << TAreaFrame{fnDecisionCodeWarehouseFrame, [] { return new TDecisionCodeWarehouseFrame; }}
           << TAreaFrame{fnContrahentDecisionFrame, [] { return new TContrahentDecisionFrame; }}
           << TAreaFrame{fnContrahentDecisionElementFrame, [] { return new TContrahentDecisionElementFrame; }};
    // Catalogues, the waste-code chooser, installations and warehouses.
    frames += CatalogueFrames();
    return frames;
}
