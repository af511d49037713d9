/*
 * Holds the table of the BDO area's screens and makes one of them on request. BdoFrames pairs each
 * frame number with a small factory, so listing the area constructs no widget; a frame comes into
 * being when its factory is called. NewBdoFrame looks a number up in that table, runs the factory
 * and readies the frame for standing on a page of another frame: placement mode, then setup, then
 * theme styling. A new screen of the area needs its header and a line in the table, otherwise its
 * number yields nullptr.
 */
#include "BdoFrames.h"

#include "BaseFrameUnit.h"
#include "BaseParamUnit.h"
#include "BdoCardMenuUnit.h"
#include "BdoIssuedCardUnits.h"
#include "BdoIssuedListUnits.h"
#include "BdoKeoElementExemptUnits.h"
#include "BdoKeoElementKpoUnits.h"
#include "BdoKeoElementProcessingElementUnit.h"
#include "BdoKeoElementProcessingUnit.h"
#include "BdoKeoElementProducedUnit.h"
#include "BdoKeoListUnit.h"
#include "BdoKeoUnit.h"
#include "BdoKeoVerifyUnit.h"
#include "BdoKeokElementUnits.h"
#include "BdoKeokListUnit.h"
#include "BdoKeokUnit.h"
#include "BdoKezElementUnits.h"
#include "BdoKezListUnit.h"
#include "BdoKezProcessingUnits.h"
#include "BdoKezUnit.h"
#include "BdoKpoEvidenceElementListUnit.h"
#include "BdoKpoEvidenceKeoElementUnit.h"
#include "BdoKpoEvidenceKeokElementUnit.h"
#include "BdoKpoEvidenceKezWasteElementUnit.h"
#include "BdoKpoEvidenceKezZseieElementUnit.h"
#include "BdoKpoEvidenceListUnit.h"
#include "BdoKpoEvidenceSaveUnit.h"
#include "BdoKpoPartListUnit.h"
#include "BdoKpoPartUnit.h"
#include "BdoKpoPlannedUnit.h"
#include "BdoKpoReviseUnit.h"
#include "BdoKpoStatusListUnits.h"
#include "BdoKpoViewUnits.h"
#include "BdoKpoWithdrawnUnit.h"
#include "BdoKpokEvidenceElementListUnit.h"
#include "BdoKpokEvidenceEntryUnits.h"
#include "BdoKpokEvidenceListUnit.h"
#include "BdoKpokEvidenceSaveUnit.h"
#include "BdoKpokPlannedUnit.h"
#include "BdoKpokReviseUnit.h"
#include "BdoKpokStatusListUnits.h"
#include "BdoKpokTransportUnit.h"
#include "BdoKpokViewUnits.h"
#include "BdoKpokWithdrawnUnit.h"
#include "BdoReceiptDialogsUnit.h"
#include "BdoWasteReportListUnit.h"
#include "BdoWasteReportSectionIUnit.h"
#include "BdoWasteReportSectionXIIUnit.h"
#include "BdoWasteReportSectionXIUnit.h"
#include "BdoWasteReportUnit.h"
#include "FrameNumbers.h"
#include "SynchronizeCardsWithBdoUnit.h"
#include "SynchronizeElementsWithBdoUnit.h"
#include "SynchronizeKeoWithBdoUnit.h"
#include "SynchronizeKeokWithBdoUnit.h"
#include "SynchronizeKezWithBdoUnit.h"

// Builds the table afresh on each call and returns it by value, so a caller may keep, extend or
// drop its copy without touching another's. The cost is one list of numbers and factories, not the
// frames themselves. The first member of a pair is the number and the second the factory, which is
// how NewBdoFrame reads them.
QList<TAreaFrame> BdoFrames()
{
    // Each factory captures nothing and returns a new frame made without arguments, so whoever
    // calls it must take over the object. Numbers have to stay unique: NewBdoFrame takes the first
    // match from the top, and a second line with the same number would not be reached there.
    // Otherwise the order of the lines does not matter to the lookup; the groups are for the
    // reader. A class whose constructor gains a required argument stops compiling here and does
    // not wait to fail at run time.
    return {
        // KPO: the screen with its lists by status, the download from BDO.
        {fnBdoKpoMenuFrame, [] { return new TBdoKpoMenuFrame; }},
        {fnBdoKpoPlannedListFrame, [] { return new TBdoKpoPlannedListFrame; }},
        {fnBdoKpoApprovedListFrame, [] { return new TBdoKpoApprovedListFrame; }},
        {fnBdoKpoConfirmedListFrame, [] { return new TBdoKpoConfirmedListFrame; }},
        {fnBdoKpoAcceptedListFrame, [] { return new TBdoKpoAcceptedListFrame; }},
        {fnBdoKpoTransportedListFrame, [] { return new TBdoKpoTransportedListFrame; }},
        {fnBdoKpoRejectedListFrame, [] { return new TBdoKpoRejectedListFrame; }},
        {fnBdoKpoWithdrownListFrame, [] { return new TBdoKpoWithdrownListFrame; }},
        {fnBdoKpoAllStatusListFrame, [] { return new TBdoKpoAllStatusListFrame; }},
        {fnSynchronizeKpoWithBdoFrame, [] { return new TSynchronizeKpoWithBdoFrame; }},
        // KPO: the planned card, its withdrawal, revision and waste parts, the receiver's answers.
        {fnBdoKpoPlannedFrame, [] { return new TBdoKpoPlannedFrame; }},
        {fnBdoKpoWithdrawnFrame, [] { return new TBdoKpoWithdrawnFrame; }},
        {fnBdoKpoReviseFrame, [] { return new TBdoKpoReviseFrame; }},
        {fnBdoKpoPartListFrame, [] { return new TBdoKpoPartListFrame; }},
        {fnBdoKpoPartFrame, [] { return new TBdoKpoPartFrame; }},
        {fnBdoKpoAcceptFrame, [] { return new TBdoKpoAcceptFrame; }},
        {fnBdoKpoRejectFrame, [] { return new TBdoKpoRejectFrame; }},
        // KPO: the views of the card past planning by role, the carrier's transport confirmation.
        {fnBdoKpoReceiverConfirmedFrame, [] { return new TBdoKpoReceiverConfirmedFrame; }},
        {fnBdoKpoSenderAcceptedFrame, [] { return new TBdoKpoSenderAcceptedFrame; }},
        {fnBdoKpoCarrierApprovedFrame, [] { return new TBdoKpoCarrierApprovedFrame; }},
        {fnBdoKpoConfirmCardFrame, [] { return new TBdoKpoConfirmCardFrame; }},
        // KPO and KPOK kept on paper: the lists and their editors.
        {fnBdoKpoIssuedListFrame, [] { return new TBdoKpoIssuedListFrame; }},
        {fnBdoKpoIssuedFrame, [] { return new TBdoKpoIssuedFrame; }},
        {fnBdoKpokIssuedListFrame, [] { return new TBdoKpokIssuedListFrame; }},
        {fnBdoKpokIssuedReceivedFrame, [] { return new TBdoKpokIssuedReceivedFrame; }},
        {fnBdoKpokIssuedTransferFrame, [] { return new TBdoKpokIssuedTransferFrame; }},
        // KPOK: the same, and the carrier's transport confirmation of receive cards.
        {fnBdoKpokMenuFrame, [] { return new TBdoKpokMenuFrame; }},
        {fnBdoKpokPlannedListFrame, [] { return new TBdoKpokPlannedListFrame; }},
        {fnBdoKpokApprovedListFrame, [] { return new TBdoKpokApprovedListFrame; }},
        {fnBdoKpokConfirmedListFrame, [] { return new TBdoKpokConfirmedListFrame; }},
        {fnBdoKpokAcceptedListFrame, [] { return new TBdoKpokAcceptedListFrame; }},
        {fnBdoKpokTransportedListFrame, [] { return new TBdoKpokTransportedListFrame; }},
        {fnBdoKpokRejectedListFrame, [] { return new TBdoKpokRejectedListFrame; }},
        {fnBdoKpokWithdrownListFrame, [] { return new TBdoKpokWithdrownListFrame; }},
        {fnBdoKpokAllStatusListFrame, [] { return new TBdoKpokAllStatusListFrame; }},
        {fnSynchronizeKpokWithBdoFrame, [] { return new TSynchronizeKpokWithBdoFrame; }},
        {fnBdoKpokPlannedFrame, [] { return new TBdoKpokPlannedFrame; }},
        {fnBdoKpokWithdrawnFrame, [] { return new TBdoKpokWithdrawnFrame; }},
        {fnBdoKpokReviseFrame, [] { return new TBdoKpokReviseFrame; }},
        {fnBdoKpokAcceptFrame, [] { return new TBdoKpokAcceptFrame; }},
        {fnBdoKpokRejectFrame, [] { return new TBdoKpokRejectFrame; }},
        {fnBdoKpokTransportFrame, [] { return new TBdoKpokTransportFrame; }},
        {fnBdoKpokReceiverConfirmedFrame, [] { return new TBdoKpokReceiverConfirmedFrame; }},
        {fnBdoKpokSenderAcceptedFrame, [] { return new TBdoKpokSenderAcceptedFrame; }},
        // The annual waste report: the list, the editor, its sections and the PKD search.
        {fnBdoWasteReportListFrame, [] { return new TBdoWasteReportListFrame; }},
        {fnBdoWasteReportFrame, [] { return new TBdoWasteReportFrame; }},
        {fnBdoWasteReportSectionIListFrame, [] { return new TBdoWasteReportSectionIListFrame; }},
        {fnBdoWasteReportSectionIFrame, [] { return new TBdoWasteReportSectionIFrame; }},
        {fnBdoPkdSearchFrame, [] { return new TBdoPkdSearchFrame; }},
        {fnBdoWasteReportSectionXIListFrame, [] { return new TBdoWasteReportSectionXIListFrame; }},
        {fnBdoWasteReportSectionXIProducedListFrame, [] { return new TBdoWasteReportSectionXIProducedListFrame; }},
        {fnBdoWasteReportSectionXIIListFrame, [] { return new TBdoWasteReportSectionXIIListFrame; }},
        {fnBdoWasteReportSectionXIICollectedListFrame, [] { return new TBdoWasteReportSectionXIICollectedListFrame; }},
        // KEO cards held in BDO: the list, the card, the one-value prompt of its actions.
        {fnBdoKeoListFrame, [] { return new TBdoKeoListFrame; }},
        {fnBdoKeoFrame, [] { return new TBdoKeoFrame; }},
        {fnBaseParamFrame, [] { return new TBaseParamFrame; }},
        // KEOK cards held in BDO: the list, the card, the card synchronisation.
        {fnBdoKeokListFrame, [] { return new TBdoKeokListFrame; }},
        {fnBdoKeokFrame, [] { return new TBdoKeokFrame; }},
        {fnSynchronizeKeokWithBdoFrame, [] { return new TSynchronizeKeokWithBdoFrame; }},
        // Register cards and BDO: the KEO card synchronisation, the entry downloads, the verification.
        {fnSynchronizeKeoWithBdoFrame, [] { return new TSynchronizeKeoWithBdoFrame; }},
        {fnSynchronizeKeoElementWithBdoFrame, [] { return new TSynchronizeKeoElementWithBdoFrame; }},
        {fnSynchronizeKeokElementWithBdoFrame, [] { return new TSynchronizeKeokElementWithBdoFrame; }},
        {fnSynchronizeKezElementWithBdoFrame, [] { return new TSynchronizeKezElementWithBdoFrame; }},
        {fnBdoKeoVerifyFrame, [] { return new TBdoKeoVerifyFrame; }},
        {fnBdoKeokVerifyFrame, [] { return new TBdoKeokVerifyFrame; }},
        {fnBdoKeoVerifyListFrame, [] { return new TBdoKeoVerifyListFrame; }},
        {fnBdoKeokVerifyListFrame, [] { return new TBdoKeokVerifyListFrame; }},
        // The entry editors of a BDO KEO card.
        {fnBdoKeoElementProducedFrame, [] { return new TBdoKeoElementProducedFrame; }},
        {fnBdoKeoElementProcessingFrame, [] { return new TBdoKeoElementProcessingFrame; }},
        {fnBdoKeoElementProcessingElementFrame, [] { return new TBdoKeoElementProcessingElementFrame; }},
        {fnBdoKeoElementKpoGivenFrame, [] { return new TBdoKeoElementKpoGivenFrame; }},
        {fnBdoKeoElementKpoCollectedFrame, [] { return new TBdoKeoElementKpoCollectedFrame; }},
        {fnBdoKeoElementPersonGivenFrame, [] { return new TBdoKeoElementPersonGivenFrame; }},
        {fnBdoKeoElementExemptGivenFrame, [] { return new TBdoKeoElementExemptGivenFrame; }},
        {fnBdoKeoElementExemptCollectedFrame, [] { return new TBdoKeoElementExemptCollectedFrame; }},
        // The entry editors of a BDO KEOK card.
        {fnBdoKeokElementKpokGivenFrame, [] { return new TBdoKeokElementKpokGivenFrame; }},
        {fnBdoKeokElementKpokCollectedFrame, [] { return new TBdoKeokElementKpokCollectedFrame; }},
        {fnBdoKeokElementKpokReceivedFrame, [] { return new TBdoKeokElementKpokReceivedFrame; }},
        {fnBdoKeokElementMoveOutFrame, [] { return new TBdoKeokElementMoveOutFrame; }},
        {fnBdoKeokElementExemptCollectedFrame, [] { return new TBdoKeokElementExemptCollectedFrame; }},
        {fnBdoKeokElementKpokGivenIssuedFrame, [] { return new TBdoKeokElementKpokGivenIssuedFrame; }},
        {fnBdoKeokElementProcessingFrame, [] { return new TBdoKeokElementProcessingFrame; }},
        // The KPO register and the putting of its cards on register cards.
        {fnBdoKpoEvidenceMenuFrame, [] { return new TBdoKpoEvidenceMenuFrame; }},
        {fnBdoKpoEvidenceListFrame, [] { return new TBdoKpoEvidenceListFrame; }},
        {fnBdoKpoEvidenceGivenFrame, [] { return new TBdoKpoEvidenceGivenFrame; }},
        {fnBdoKpoEvidenceReceivedFrame, [] { return new TBdoKpoEvidenceReceivedFrame; }},
        {fnBdoKpoEvidenceProducedFrame, [] { return new TBdoKpoEvidenceProducedFrame; }},
        {fnBdoKpoEvidenceElementListFrame, [] { return new TBdoKpoEvidenceElementListFrame; }},
        {fnBdoKpoEvidenceKeoElementFrame, [] { return new TBdoKpoEvidenceKeoElementFrame; }},
        {fnBdoKpoEvidenceKeokElementFrame, [] { return new TBdoKpoEvidenceKeokElementFrame; }},
        {fnBdoKpoEvidenceKezZseieElementFrame, [] { return new TBdoKpoEvidenceKezZseieElementFrame; }},
        {fnBdoKpoEvidenceKezWasteElementFrame, [] { return new TBdoKpoEvidenceKezWasteElementFrame; }},
        // The KPOK register and the putting of its cards on communal register cards.
        {fnBdoKpokEvidenceMenuFrame, [] { return new TBdoKpokEvidenceMenuFrame; }},
        {fnBdoKpokEvidenceListFrame, [] { return new TBdoKpokEvidenceListFrame; }},
        {fnBdoKpokEvidenceReceivedFrame, [] { return new TBdoKpokEvidenceReceivedFrame; }},
        {fnBdoKpokEvidenceGivenFrame, [] { return new TBdoKpokEvidenceGivenFrame; }},
        {fnBdoKpokEvidenceCollectedFrame, [] { return new TBdoKpokEvidenceCollectedFrame; }},
        {fnBdoKpokEvidenceFrame, [] { return new TBdoKpokEvidenceFrame; }},
        {fnBdoKpokEvidenceElementListFrame, [] { return new TBdoKpokEvidenceElementListFrame; }},
        {fnBdoKpokEvidenceKeokElementFrame, [] { return new TBdoKpokEvidenceKeokElementFrame; }},
        {fnBdoKpokEvidenceKeoElementFrame, [] { return new TBdoKpokEvidenceKeoElementFrame; }},
        {fnBdoKpokEvidenceKezZseieElementFrame, [] { return new TBdoKpokEvidenceKezZseieElementFrame; }},
        {fnBdoKpokEvidenceKeokReceivedFrame, [] { return new TBdoKpokEvidenceKeokReceivedFrame; }},
        // KEZSEiE cards held in BDO: the list, the card, its synchronisation and the entry editors.
        {fnBdoKezListFrame, [] { return new TBdoKezListFrame; }},
        {fnBdoKezFrame, [] { return new TBdoKezFrame; }},
        {fnSynchronizeKezWithBdoFrame, [] { return new TSynchronizeKezWithBdoFrame; }},
        {fnBdoKezElementExemptCollectedFrame, [] { return new TBdoKezElementExemptCollectedFrame; }},
        {fnBdoKezElementReuseFrame, [] { return new TBdoKezElementReuseFrame; }},
        {fnBdoKezElementPartsFrame, [] { return new TBdoKezElementPartsFrame; }},
        {fnBdoKezProcessingZseieFrame, [] { return new TBdoKezProcessingZseieFrame; }},
        {fnBdoKezProcessingZseieElementFrame, [] { return new TBdoKezProcessingZseieElementFrame; }},
    };
}

// Searches the table, makes the frame and then works in the same order as TBdoKpoIssuedFrame does
// for its embedded parts list: standalone placement first, SetupFrame after. This function gives
// the frame no parent, so the caller has to put it into a layout or give it one, or else delete
// it. A number outside the area is not an error here but gives nullptr.
TBaseFrame *NewBdoFrame(int number)
{
    // The list returned by BdoFrames is a temporary, but a range-for keeps it alive until the loop
    // ends, so the reference to its element stays valid while the factory runs. The search is
    // linear and the whole table is rebuilt for each request, a cost to remember before calling
    // this many times in a row.
    for (const TAreaFrame &frame : BdoFrames())
        if (frame.first == number) {
            // Just the matching factory runs; the frames of the other lines are not constructed.
            // Asking twice for the same number gives two independent frames, so a caller that
            // wants to show the same one again has to keep the pointer.
            TBaseFrame *created = frame.second();
            // Set before SetupFrame, so that the setup and whatever it calls on the frame already
            // find the standalone mode. With the two swapped, the setup would run with the mode
            // the constructor left.
            created->PlacementMode = PlacementStandalone;
            // Runs after the constructor of the concrete class has finished, so virtual methods
            // called from the setup reach that class. Called from a base constructor, they would
            // stop at the base version.
            SetupFrame(*created);
            // Styling is optional: the hook is tested first, and without it the frame keeps the
            // look it has after setup. It runs last, on a frame already set up, and is given the
            // same placement as stored above, so a change of one has to be made in the other too.
            if (FrameThemeHooks().StyleMainPanel)
                FrameThemeHooks().StyleMainPanel(*created, PlacementStandalone);
            // Leaving the loop here hands over the frame of the first match and ends the life of
            // the temporary table. The frame does not depend on the table and outlives it.
            return created;
        }
    // Reached when no line carries the number, as with a number of a different area. No frame has
    // been constructed then, so there is nothing to free, but the caller must test the result
    // before using it.
    return nullptr;
}
