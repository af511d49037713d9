/*
 * Date column, printing and PDF saving for lists of transfer cards. The printing functions pack
 * cards into a TKpoReportParameter and hand it to the print entry they are given, which works by
 * each card's Selected mark. The PDF folder is asked for first, then the ticked cards are written
 * one by one.
 */
#include "KpoListParts.h"

#include "BeansTransfers.h"
#include "DateFromToEditLinkUnit.h"
#include "GridUtils.h"
#include "KeoPdfExportUnit.h"
#include "MainServicesUnit.h"
#include "PrintKeoUnit.h"
#include "ProgramUtils.h"
#include "ReportParameterUnit.h"

#include <QDir>

TColumnConfig KpoDateColumn(int width)
{
    // Only the text is replaced below; the date range filter still works on the card's full date.
    TColumnConfig date = DateColumn<TKpo>(QStringLiteral("Data"), width, [](const TKpo &card) {
                             return card.date.date();
                         }).Filter(edCustom, [] { return FilterEditLinks().DateFromTo; });
    date.Text = [](const TBean &bean) {
        const auto &card = static_cast<const TKpo &>(bean);
        return card.monthly ? card.month.text() : DateCellText(card.date.date());
    };
    return date;
}

void PrintKpoAlone(const TKpoPtr &card, TKpoPrintEntry print)
{
    TKpoReportParameter parameter;
    parameter.Kpos = {card};
    card->Selected = true;
    try {
        print(parameter);
    } catch (...) {
        // An exception must not leave the card ticked for a later print, so the mark is taken off
        // before it goes on.
        card->Selected = false;
        throw;
    }
    card->Selected = false;
}

void PrintTickedKpos(const TKpoList &cards, TKpoPrintEntry print)
{
    TKpoReportParameter parameter;
    parameter.Kpos = cards;
    print(parameter);
}

void SaveTickedKposAsPdf(const TKpoList &cards, const QString &folder, TKpoPrintEntry print)
{
    int count = 0;
    for (const TKpoPtr &card : cards) {
        if (!card->Selected)
            continue;
        TKpoReportParameter parameter;
        parameter.Kpos = {card};
        parameter.PdfFileName =
            QDir(folder).filePath(QStringLiteral("kpo ") + SanitizeFileName(card->number) + QStringLiteral(".pdf"));
        // An exception here ends the loop: files already written stay and no count is shown.
        print(parameter);
        ++count;
    }
    MainServices().ShowInfo(SavedPdfFilesMessage(count, folder));
}

std::optional<QString> ChooseKpoPdfFolder(QString &lastFolder)
{
    const std::optional<QString> folder = KeoPdfFolderChooser()(lastFolder);
    if (!folder)
        return std::nullopt;
    if (folder->trimmed().isEmpty()) {
        MainServices().ShowInfo(QStringLiteral("Należy wybrać folder do zapisu"));
        return std::nullopt;
    }
    // Remembered only for a real choice; cancelling or a blank answer keeps the earlier folder.
    lastFolder = *folder;
    return folder;
}
