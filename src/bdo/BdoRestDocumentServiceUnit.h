#pragma once

#include "BdoRestBaseUnit.h"
#include "BeanBase.h"

// Downloads the PDF documents BDO renders for a card (transport
// confirmations and printouts) and writes them into the confirmations folder
// (the setting ConfirmationPath) under a name made from the card number.
class TBdoRestDocumentService : public TBdoRestBase
{
public:
    // Value holds the path of the written file; a file that cannot be written
    // gives code 7 with the reason in Polish.
    TBdoResponse SaveKpoConfirmationPdf(const TBdoKpo &card, const QString &token);
    TBdoResponse SaveKpoPrintoutPdf(const TBdoKpo &card, const QString &token);
    TBdoResponse SaveKpokConfirmationPdf(const TBdoKpok &card, const QString &token);
    // The receive card's or the transfer card's printout, by the card's mode.
    TBdoResponse SaveKpokPrintoutPdf(const TBdoKpok &card, const QString &token);

    // The register cards' printouts: false after the reason was shown to the
    // user (ShowInfo).
    bool SaveKeoPrintoutPdf(const QString &keoId, const QString &cardNumber, const QString &token);
    bool SaveKeokPrintoutPdf(const QString &keokId, const QString &cardNumber, const QString &token);
    bool SaveKezPrintoutPdf(const QString &kezsId, const QString &cardNumber, int groupNumber, const QString &token);

private:
    TBdoResponse SaveCardPdf(const QString &path, const QString &logLine, const QString &fileName,
                             const QString &token);
    bool SaveRegisterCardPdf(const QString &path, const QString &fileName, const QString &token);
    // Sends the request and writes the decoded document; Value := the path.
    void Download(TBdoResponse &response, const QString &path, const QString &fileName, const QString &token);
};

// The file name of a document: the card number with "/" and every other
// character a file name cannot hold (on Windows or here) replaced by "-",
// never a path, never empty; `suffix` (".pdf") is added.
QString BdoDocumentFileName(const QString &cardNumber, const QString &suffix = QStringLiteral(".pdf"));

// Thrown when a document cannot be written; the text is for the user.
class EBdoDocumentError : public EAppError
{
public:
    using EAppError::EAppError;
};
