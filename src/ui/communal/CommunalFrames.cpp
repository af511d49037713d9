#include "CommunalFrames.h"

#include "CommunalKeoListUnit.h"
#include "CommunalKeoUnit.h"
#include "CommunalReportEditUnit.h"
#include "CommunalReportElementUnit.h"
#include "CommunalReportListUnit.h"
#include "CommunalReportMenuUnit.h"
#include "CommunalReportSortingUnit.h"
#include "CommunalReportUnit.h"
#include "CommunalSortingUnit.h"
#include "CommuneInfoListUnit.h"
#include "CommuneInfoUnit.h"
#include "FrameNumbers.h"
#include "KekosUnit.h"
#include "OzbReportUnit.h"
#include "PszokReportListUnit.h"

QList<TAreaFrame> CommunalFrames()
{
    return {
        {fnCommuneInfoListFrame, [] { return new TCommuneInfoListFrame; }},
        {fnCommuneInfoFrame, [] { return new TCommuneInfoFrame; }},
        {fnAgglomerationFrame, [] { return new TAgglomerationFrame; }},
        {fnCommunalReportMenuFrame, [] { return new TCommunalReportMenuFrame; }},
        {fnCommunalReportFrame, [] { return new TCommunalReportFrame; }},
        {fnCommunalReportListFrame, [] { return new TCommunalReportListFrame; }},
        {fnCommunalReportAddFrame, [] { return new TCommunalReportAddFrame; }},
        {fnOzbReportFrame, [] { return new TOzbReportFrame; }},
        {fnKekosListFrame, [] { return new TKekosListFrame; }},
        {fnKekosFrame, [] { return new TKekosFrame; }},
        {fnCommunalReportEditFrame, [] { return new TCommunalReportEditFrame; }},
        {fnCommunalReport2018EditFrame, [] { return new TCommunalReport2018EditFrame; }},
        {fnCommunalReportElementFrame, [] { return new TCommunalReportElementFrame; }},
        {fnCommunalReportSortingFrame, [] { return new TCommunalReportSortingFrame; }},
        {fnCommunalReportSortingRestFrame, [] { return new TCommunalReportSortingRestFrame; }},
        {fnCommunalSortingFrame, [] { return new TCommunalSortingFrame; }},
        {fnCommunalReportEvidenceAddFrame, [] { return new TCommunalReportEvidenceAddFrame; }},
        {fnCommunalReportEvidenceFrame, [] { return new TCommunalReportEvidenceFrame; }},
        {fnPszokReportListFrame, [] { return new TPszokReportListFrame; }},
        {fnPszokReportAddFrame, [] { return new TPszokReportAddFrame; }},
        {fnPszokReportFrame, [] { return new TPszokReportFrame; }},
        {fnPszokReport2018Frame, [] { return new TPszokReport2018Frame; }},
        {fnCommunalKeoMenuFrame, [] { return new TCommunalKeoMenuFrame; }},
        {fnCommunalKeoListFrame, [] { return new TCommunalKeoListFrame; }},
        {fnPszokKeoListFrame, [] { return new TPszokKeoListFrame; }},
        {fnCommunalKeoFrame, [] { return new TCommunalKeoFrame; }},
    };
}
