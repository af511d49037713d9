#pragma once

// Receipts of a selective collection point (PSZOK) with their lines, which
// are entries of the communal register: those of the screens before 2020
// (TKeoElement, with their transfer card and warehouse line) and those sent
// to BDO from 2020 (TNewKeoElement). Every store and delete is one write: a
// failure leaves the receipt and all its lines as they were.

#include "BeanBase.h"
#include "BusinessFacade.h"

class TPszokCollectDB
{
public:
    // The live receipts of the department and period, by id, without lines.
    TPszokCollectList ListPszokCollects(const TDepartment &department, const TPeriod &period);
    TBdoPszokCollectList ListBdoPszokCollects(const TDepartment &department, const TPeriod &period);
    // The receipt's live lines, each with its card's waste code.
    void LoadPszokCollectEntries(TPszokCollect &receipt);
    // The same as BDO lines, with their BDO KEO or KEOK entries.
    void LoadBdoPszokCollectEntries(TPszokCollect &receipt);
    // Inside a running write.
    void StorePszokCollect(const TPszokCollectPtr &receipt, const TKeoList &newCards);
    void StoreBdoPszokCollect(const TPszokCollectPtr &receipt);
    void DeletePszokCollect(const TPszokCollect &receipt);
    void DeleteBdoPszokCollect(const TPszokCollect &receipt);
    // True when a live line of the stored receipt is in BDO.
    bool HasLinesInBdo(int receiptId);

private:
    void StoreRow(const TPszokCollectPtr &receipt);
    void DeleteRow(int receiptId);
};

class TPszokCollectBF : public TBusinessFacade
{
public:
    TPszokCollectList ListPszokCollects();
    TBdoPszokCollectList ListBdoPszokCollects();
    void LoadPszokCollectEntries(TPszokCollect &receipt) { m_db.LoadPszokCollectEntries(receipt); }
    void LoadBdoPszokCollectEntries(TPszokCollect &receipt) { m_db.LoadBdoPszokCollectEntries(receipt); }
    // The receipt, the new cards its lines take (stored first) and every
    // line (a line flagged Deleted is deleted by flag) in one write.
    void StorePszokCollect(const TPszokCollectPtr &receipt, const TKeoList &newCards = {})
    {
        Write([&] { m_db.StorePszokCollect(receipt, newCards); });
    }
    void StoreBdoPszokCollect(const TPszokCollectPtr &receipt)
    {
        Write([&] { m_db.StoreBdoPszokCollect(receipt); });
    }
    // The receipt and every line of it, deleted by flag in one write.
    void DeletePszokCollect(const TPszokCollect &receipt)
    {
        Write([&] { m_db.DeletePszokCollect(receipt); });
    }
    // Refused (EAppError, nothing changed) while a line is in BDO: the line
    // would stay there while the register no longer holds it.
    void DeleteBdoPszokCollect(const TPszokCollect &receipt);
    bool HasLinesInBdo(int receiptId) { return m_db.HasLinesInBdo(receiptId); }

private:
    TPszokCollectDB m_db;
};

TPszokCollectBF *PszokCollectBFInstance();

// The text of the refusal to delete a receipt whose lines are in BDO.
extern const char *const kPszokLinesInBdoText;
