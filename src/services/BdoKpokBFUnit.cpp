/*
 * Puts the card mirror behind a facade: reads go straight to m_db, while stores and deletions are
 * wrapped in Write. Where the caller names no department, the current one of the working context
 * is filled in here. A sheet can be imported in one call or in the steps read, validate and
 * convert; both routes build on the same SheetConversion, so its rules per role and mode are kept
 * in one place. The resulting cards are then handed to StoreImportedKpokCards.
 */
#include "BdoKpokBFUnit.h"

#include "AppErrors.h"
#include "BdoKpoBFUnit.h"
#include "BeansBdo.h"
#include "BeansPlain.h"
#include "BusinessServices.h"
#include "DataUnit.h"
#include "DataUtils.h"

TBdoKpokPtr TBdoKpokBF::FindBdoKpokByBdoId(const QString &bdoId, int role, const TDepartmentPtr &department)
{
    if (bdoId.isEmpty())
        return nullptr;
    return m_db.FindBdoKpokByBdoId(bdoId, role, department ? department : WorkingContext().CurrentDepartment);
}

std::vector<TWastecodeCommune> TBdoKpokBF::ListKpokWasteCodeCommunes()
{
    return m_db.ListKpokWasteCodeCommunes();
}

QDateTime TBdoKpokBF::QuickSyncStartTime(const TKpoMirrorSearch &search)
{
    return QuickSyncStart(search.UpdateTime, m_db.EarliestModificationTime(search, 7));
}

TBdoKpokUpdateTimePtr TBdoKpokBF::FindKpokUpdateTime(int role, int mode)
{
    return m_db.FindKpokUpdateTime(role, mode, WorkingContext().CurrentDepartment);
}

void TBdoKpokBF::StoreBdoKpok(const TBdoKpokPtr &card)
{
    Write([&] { m_db.StoreBdoKpok(card); });
}

void TBdoKpokBF::DeleteBdoKpok(const TBdoKpok &card)
{
    Write([&] { m_db.DeleteBdoKpok(card); });
}

void TBdoKpokBF::StoreKpokUpdateTime(const TBdoKpokUpdateTimePtr &time)
{
    Write([&] { m_db.StoreKpokUpdateTime(time); });
}

bool TBdoKpokBF::ResolvePartiesAndStore(const TBdoKpokPtr &card)
{
    // The order matters: the card is completed from its row, then its parties are resolved, then
    // the result is written. Storing earlier would leave the resolved parties out of the row.
    LoadBdoKpok(*card);
    ServiceInstance<TBdoKpoBF>()->ResolveParties(*card);
    StoreBdoKpok(card);
    return true;
}

// ================================================================ sheet import

TTransferSheetConversion TBdoKpokBF::SheetConversion(int role, int mode)
{
    TTransferSheetConversion conversion{.layout = kKpokSheetLayout, .role = role};
    // Collection cards carry no mass; the receiver's name no sender place.
    conversion.takesMass = mode == 1;
    conversion.senderPlace = mode == 1;
    // The mode is captured by value because this function has returned by the time the conversion
    // calls the lambda.
    conversion.newCard = [mode] {
        auto card = std::make_shared<TBdoKpok>();
        card->mode = mode;
        return card;
    };
    conversion.fillCommune = [this](const TSheetRowView &row, TBdoKpoBase &card) -> QString {
        const QString &teryt = row.Cell(kKpokSheetLayout.teryt);
        card.commune = FindCommuneByTeryt(teryt);
        // An unknown code gives a message with the code and the row's number; an empty text means
        // the commune was found.
        if (!card.commune)
            return NotFoundInRow("gminy dla kodu TERYT", teryt, row.row);
        // The area is read from the column just right of the TERYT code. The cast holds because
        // newCard above makes each card a TBdoKpok.
        static_cast<TBdoKpok &>(card).commune_area = row.Cell(kKpokSheetLayout.teryt + 1);
        return {};
    };
    return conversion;
}

void TBdoKpokBF::ImportKpokSheet(int role, int mode, const QString &fileName, TBdoKpokList &cards, QString &error)
{
    ImportTransferSheet<TRawBdoKpokData>(SheetConversion(role, mode), fileName, cards, error);
}

TRawBdoKpokDataList TBdoKpokBF::ReadKpokSheetRows(const QString &fileName)
{
    return ReadTransferSheetRows<TRawBdoKpokData>(fileName, kKpokSheetLayout.firstRow);
}

QString TBdoKpokBF::ValidateKpokSheetRows(int role, int, const TRawBdoKpokDataList &rows)
{
    return ValidateTransferSheetRows(kKpokSheetLayout, role, SheetRowViews(rows));
}

QString TBdoKpokBF::ConvertKpokSheetRows(int role, int mode, const TRawBdoKpokDataList &rows, TBdoKpokList &cards)
{
    return ConvertTransferSheetRowsTo(SheetConversion(role, mode), SheetRowViews(rows), cards);
}

QStringList TBdoKpokBF::DuplicateImportedKpokNumbers(const TBdoKpokList &cards)
{
    // This check runs outside any write, so its answer can be stale by the time of storing;
    // StoreImportedKpokCards therefore checks again.
    TPooledQuery q;
    return MarkedCardNumbersOf(cards, DuplicateSheetCardsOf(*q, "bdo_kpok", cards));
}

QStringList TBdoKpokBF::StoreImportedKpokCards(const TBdoKpokList &cards, bool skipDuplicates)
{
    QStringList skipped;
    Write([&] {
        skipped =
            StoreSheetCardsInWrite(*UpdateQuery(), "bdo_kpok", cards, skipDuplicates, [this](const TBdoKpokList &kept) {
                for (const TBdoKpokPtr &card : kept)
                    m_db.StoreBdoKpok(card);
            });
    });
    return skipped;
}
