/*
 * Ties frame numbers to the code that creates the frames for the waste, vehicle and equipment
 * registers, the product editor and the transfer cards. RegisterFrames returns the whole table by
 * value, and building it creates no frame: each entry pairs a number with a lambda that constructs
 * its frame when called. The table keeps no state between calls, so a caller gets its own list
 * every time. The long include list follows from the new expressions, which need the complete
 * definition of each class they construct.
 */
#include "RegisterFrames.h"

#include "BeansRegisters.h"
#include "BeansTransfers.h"
#include "CarDismantlingUnit.h"
#include "CarUnit.h"
#include "FrameNumbers.h"
#include "KeoCommunalMoveOutCollectUnit.h"
#include "KeoCommunalReceivedKpoUnit.h"
#include "KeoCommunalZseieUnit.h"
#include "KeoElementCarUnit.h"
#include "KeoElementCommunalDepMoveInUnit.h"
#include "KeoElementCommunityUnit.h"
#include "KeoElementDepMoveInUnit.h"
#include "KeoElementDepMoveOutUnit.h"
#include "KeoElementFpom2Unit.h"
#include "KeoElementKpoOrgUnit.h"
#include "KeoElementKpoUnit.h"
#include "KeoElementPlantProducedUnit.h"
#include "KeoElementProcessingElementUnit.h"
#include "KeoElementProcessingProducedProductUnit.h"
#include "KeoElementProcessingUnit.h"
#include "KeoElementProducedUnit.h"
#include "KeoElementReceivedUnit.h"
#include "KeoElementWasteMovingUnit.h"
#include "KeoListUnit.h"
#include "KeoPdfExportUnit.h"
#include "KeoUnit.h"
#include "KepEntryUnits.h"
#include "KepListUnit.h"
#include "KepManagedKpoUnit.h"
#include "KepUnit.h"
#include "KezseieEntryViewsUnit.h"
#include "KezseieKpoEntryUnits.h"
#include "KezseieListUnit.h"
#include "KezseieProcessingUnits.h"
#include "KezseieUnit.h"
#include "KpoAddUnit.h"
#include "KpoEditMassUnit.h"
#include "KpoListUnit.h"
#include "KpoTransportPDFExportUnit.h"
#include "KpoTransportUnit.h"
#include "KpoUnit.h"
#include "MoveEvidenceUnit.h"
#include "PrintKeoUnit.h"
#include "PrintKepUnit.h"
#include "PrintKezseieUnit.h"
#include "ProductUnit.h"
#include "ZkepReportUnit.h"
#include "ZpzseieReportUnit.h"
#include "ZseieEditUnit.h"

// A new frame needs its number, its header above and an entry here. Numbers have to be unique for
// a lookup to be unambiguous, and nothing here checks that: a QList simply keeps both entries.
// Every call of a factory makes another object with no parent passed, so whoever calls it must
// take ownership and keep the pointer if one instance is to be reused. A frame fresh from its
// factory is built but not yet set up; TPrintKezseieFrame, for example, gets its dates and persons
// only in ResetFrame, which has to run before the frame is used.
QList<TAreaFrame> RegisterFrames()
{
    // The lambdas capture nothing, so they can be stored and called long after this function has
    // returned. Each returns a pointer to its own class, and the factory member of TAreaFrame has
    // to accept them all. Classes are usually built without arguments, relying on defaults such as
    // the null parent of TPrintKepFrame; a frame that needs a value gets it inside its lambda.
    // TCarDismantlingListFrame is listed twice that way, with true under the Kep number and false
    // under the Keo number, so swapping the flags would open the wrong variant. The order of
    // entries has no effect on building the table.
    return {
        {fnKeoListFrame, [] { return new TKeoListFrame; }},
        {fnKeoFrame, [] { return new TKeoFrame; }},
        {fnPrintKeoFrame, [] { return new TPrintKeoFrame; }},
        {fnKeoPdfExportFrame, [] { return new TKeoPdfExportFrame; }},
        {fnMoveEvidenceFrame, [] { return new TMoveEvidenceFrame; }},
        {fnKeoElementProducedFrame, [] { return new TKeoElementProducedFrame; }},
        {fnKeoElementPlantProducedFrame, [] { return new TKeoElementPlantProducedFrame; }},
        {fnKeoElementProcessingFrame, [] { return new TKeoElementProcessingFrame; }},
        {fnKeoElementProcessingElementFrame, [] { return new TKeoElementProcessingElementFrame; }},
        {fnKeoElementProcessingProducedProductFrame, [] { return new TKeoElementProcessingProducedProductFrame; }},
        {fnKeoElementReceivedFrame, [] { return new TKeoElementReceivedFrame; }},
        {fnKeoElementKpoFrame, [] { return new TKeoElementKpoFrame; }},
        {fnKeoElementKpoOrgFrame, [] { return new TKeoElementKpoOrgFrame; }},
        {fnKeoElementWasteMovingFrame, [] { return new TKeoElementWasteMovingFrame; }},
        {fnKpoEditMassFrame, [] { return new TKpoEditMassFrame; }},
        {fnZseieEditFrame, [] { return new TZseieEditFrame; }},
        {fnKeoElementReceivedZseieFrame, [] { return new TKeoElementReceivedZseieFrame; }},
        {fnKeoElementKpoZseieFrame, [] { return new TKeoElementKpoZseieFrame; }},
        {fnKeoCommunalReceivedZseieFrame, [] { return new TKeoCommunalReceivedZseieFrame; }},
        {fnKeoElementCommunalKpoZseieFrame, [] { return new TKeoElementCommunalKpoZseieFrame; }},
        {fnKeoCommunalReceivedKpoFrame, [] { return new TKeoCommunalReceivedKpoFrame; }},
        {fnKeoCommunalReceivedKpo2017Frame, [] { return new TKeoCommunalReceivedKpo2017Frame; }},
        {fnKeoCommunalMoveOutCollectFrame, [] { return new TKeoCommunalMoveOutCollectFrame; }},
        {fnKeoElementCommunalDepMoveInFrame, [] { return new TKeoElementCommunalDepMoveInFrame; }},
        {fnKeoElementDepMoveOutFrame, [] { return new TKeoElementDepMoveOutFrame; }},
        {fnKeoElementDepMoveInFrame, [] { return new TKeoElementDepMoveInFrame; }},
        {fnKeoElementCommunityFrame, [] { return new TKeoElementCommunityFrame; }},
        {fnKeoElementFpom2Frame, [] { return new TKeoElementFpom2Frame; }},
        // The vehicle register cards.
        {fnKepListFrame, [] { return new TKepListFrame; }},
        {fnCarListFrame, [] { return new TCarListFrame; }},
        {fnCarFrame, [] { return new TCarFrame; }},
        {fnCarPersonFrame, [] { return new TCarPersonFrame; }},
        {fnTextLookupFrame, [] { return new TTextLookupFrame; }},
        {fnCarListPrintFrame, [] { return new TCarListPrintFrame; }},
        {fnKeoElementCarFrame, [] { return new TKeoElementCarFrame; }},
        {fnCarDismantlingListMenuFrame, [] { return new TCarDismantlingListMenuFrame; }},
        {fnKepDismantlingListFrame, [] { return new TCarDismantlingListFrame(true); }},
        {fnKeoDismantlingListFrame, [] { return new TCarDismantlingListFrame(false); }},
        {fnCarDismantlingKepFrame, [] { return new TCarDismantlingKepFrame; }},
        {fnCarDismantlingKeoFrame, [] { return new TCarDismantlingKeoFrame; }},
        {fnCarDismantlingCarPartFrame, [] { return new TCarDismantlingCarPartFrame; }},
        {fnCarDismantlingElementFrame, [] { return new TCarDismantlingElementFrame; }},
        {fnKepFrame, [] { return new TKepFrame; }},
        {fnPrintKepFrame, [] { return new TPrintKepFrame; }},
        {fnKepCollectedFromOwnerFrame, [] { return new TKepCollectedFromOwnerFrame; }},
        {fnKepManagedPartsFrame, [] { return new TKepManagedPartsFrame; }},
        {fnKepManagedKpoFrame, [] { return new TKepManagedKpoFrame; }},
        {fnKepManagedProducedFrame, [] { return new TKepManagedProducedFrame; }},
        {fnKepManagedWasteMovingFrame, [] { return new TKepManagedWasteMovingFrame; }},
        {fnZkepReportFrame, [] { return new TZkepReportFrame; }},
        {fnZkepReportShredderFrame, [] { return new TZkepReportShredderFrame; }},
        {fnProductFrame, [] { return new TProductFrame; }},
        // The local KEZSEiE cards, their entries made elsewhere, printing and reports.
        {fnKezseieListFrame, [] { return new TKezseieListFrame; }},
        {fnKezseieEditFrame, [] { return new TKezseieEditFrame; }},
        {fnKezseieProducedFrame, [] { return new TKezseieProducedFrame; }},
        {fnKezseieReceivedZseieFrame, [] { return new TKezseieReceivedZseieFrame; }},
        {fnKezseieKpoZseieFrame, [] { return new TKezseieKpoZseieFrame; }},
        {fnKezseieManagedKpoFrame, [] { return new TKezseieManagedKpoFrame; }},
        {fnKezseieElementDepMoveInFrame, [] { return new TKezseieElementDepMoveInFrame; }},
        {fnKezseieManagedPartsFrame, [] { return new TKezseieManagedPartsFrame; }},
        {fnKezseieWasteMovingFrame, [] { return new TKezseieWasteMovingFrame; }},
        {fnKezseieProcessingZseieFrame, [] { return new TKezseieProcessingZseieFrame; }},
        {fnKezseieProcessingZseieElementFrame, [] { return new TKezseieProcessingZseieElementFrame; }},
        {fnKeZseieProcessingZseieProductFrame, [] { return new TKeZseieProcessingZseieProductFrame; }},
        {fnKezseieProcessingFrame, [] { return new TKezseieProcessingFrame; }},
        {fnPrintKezseieFrame, [] { return new TPrintKezseieFrame; }},
        {fnZpzseieReportFrame, [] { return new TZpzseieReportFrame; }},
        // The local transfer cards and the carrier's own cards.
        {fnKpoListFrame, [] { return new TKpoListFrame; }},
        {fnKpoFrame, [] { return new TKpoFrame; }},
        {fnEditNumberFrame, [] { return new TEditNumberFrame; }},
        {fnKpoAddFrame, [] { return new TKpoAddFrame; }},
        {fnKpoTransportListFrame, [] { return new TKpoTransportListFrame; }},
        {fnKpoTransportFrame, [] { return new TKpoTransportFrame; }},
        {fnKpoTransportPDFExportFrame, [] { return new TKpoTransportPDFExportFrame; }},
    };
}
