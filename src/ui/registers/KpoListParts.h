#pragma once

// What the transfer-card screens share: the date column of their lists, and
// to print cards: one card printed alone, the ticked cards of a list each into
// a PDF file of its own, and the folder those files go to.

#include "BeanBase.h"
#include "BeanGridModel.h"

#include <QString>
#include <optional>

class TKpoReportParameter;

// "Data" of a list of cards (date range filter): a monthly card shows its
// month and sorts by its date.
TColumnConfig KpoDateColumn(int width);

// A print entry (RunKpoReport or RunKpoTransportReport).
using TKpoPrintEntry = void (*)(TKpoReportParameter &);

// The card alone through the print entry: it is marked for the printout
// and unmarked afterwards, whatever becomes of it.
void PrintKpoAlone(const TKpoPtr &card, TKpoPrintEntry print);

// The whole list through the print entry, which prints its ticked cards.
void PrintTickedKpos(const TKpoList &cards, TKpoPrintEntry print);

// Each ticked card of the list into "kpo " + its number (the characters a
// file name cannot hold as blanks) + ".pdf" in the folder, then the count is
// told ("Zapisano 3 karty w folderze ...").
void SaveTickedKposAsPdf(const TKpoList &cards, const QString &folder, TKpoPrintEntry print);

// The folder of the PDF files, asked from the one chosen last (which it then
// becomes): nothing when the user cancels, or chose none (he is told so).
std::optional<QString> ChooseKpoPdfFolder(QString &lastFolder);
