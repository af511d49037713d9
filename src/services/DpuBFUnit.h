#pragma once

// DPU documents: the monthly confirmations that the infectious medical waste
// of one producer was disposed of. The rules of their date windows, the lines
// a transfer card makes on a document and the bulk issue of the hospital
// list live here, so that the editor and the bulk issue apply the same ones.

#include "BeanBase.h"
#include "BusinessFacade.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

// The bag must be closed in the document's month or the one before it
// (December of the year before for January).
bool DpuBagDateInWindow(const QDate &date, int month, int year);
// The waste must be disposed of in the document's month or the one after it
// (January of the next year for December).
bool DpuDisposalDateInWindow(const QDate &date, int month, int year);
// The first refusal of the document's live lines for a document of the
// month in a period of the year, in list order; empty when all pass.
// A line needs its card's number; no mass below or at zero; the lines of one
// card not above the card's mass (the card named).
QString DpuLinesFault(const TDpuElementList &lines, int month, int year);
// The document's date of issue: required, and not before the month (1-12)
// of the year it confirms; empty when it may stand.
QString DpuDateFault(const QDate &date, int month, int year);
// The line editor's checks of one line's mass and dates (a monthly date
// stands for the first day of its month); empty when all pass.
QString DpuElementFault(double mass, const QDate &bag, const QDate &kpo, const QDate &disposal);

// The lines a candidate card makes on the document: one per partial
// transfer of a monthly card received from a collector (only the document's
// producer's), and of any monthly card when `splitMonthly` ("DpuSplitMonthlyKpo")
// is on; else one line copied from the candidate. The card must be read whole.
TDpuElementList DpuLinesOfCandidate(const TAvaiableDpuElement &candidate, const TKpo &card, int producerId,
                                    bool splitMonthly);

// "dokument", "dokumenty" (2 to 4), "dokumentów".
QString DpuDocumentsNoun(int count);
// "kartę", "karty" (2 to 4), "kart".
QString DpuCardsNoun(int count);
// folder + "/dpu " + the number with the characters a file name cannot hold
// blanked + ".pdf" (not yet made free).
QString DpuPdfFileName(const QString &folder, const QString &number);

class TDpuBF : public TBusinessFacade
{
public:
    // The live documents of the current department and period (cached list kind 22).
    TDpuList ListDpus();
    void LoadDpu(const TDpuPtr &document);
    // The document with its lines, in one write.
    void StoreDpu(const TDpuPtr &document);
    void DeleteDpu(int id);

    struct TBulkResult
    {
        int Stored = 0;
        // "producer: reason" of each row the checks refused; nothing of it was stored.
        QStringList Refused;
    };
    // One document per row, dated `date`, prepared by `person`, numbered as
    // kind 12; a row whose lines fail the editor's checks is refused. A
    // failure while storing passes on after the documents stored before it;
    // `stored` hears of each row stored.
    TBulkResult CreateAndSaveDpus(const TDpuToBeSetccSzpitalList &rows, const QDate &date, const TPersonPtr &person,
                                  const std::function<void(const TDpuToBeSetccSzpitalPtr &)> &stored = {});
};

TDpuBF &DpuBF();
