/*
 * Works out the tables of totals for the document forms, tells which of the DPO and DPR numbers a
 * document needs, and checks whether it may be issued. A summary first adds the masses of the
 * lines to cells addressed by row and column from 1, then derives subtotals and totals from them,
 * and that order must be kept. A refusal function returns the message of the first rule broken, or
 * an empty string when all hold. Null lines and lines marked as deleted are ignored throughout,
 * and no function changes the document.
 */
#include "DpoFormRules.h"

#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"

#include <map>

namespace {

TDpoElementPtr DpoLineWithoutMethod(const TDpo &document)
{
    // Returns the line itself and not just a yes or no, so the callers can name its card or waste
    // code in the message.
    for (const TDpoElementPtr &line : document.elements)
        if (line && !line->Deleted && !line->recycling_method)
            return line;
    return nullptr;
}

// A mass as the forms show it: four decimals, a decimal comma.
QString DpoMassText(double mass)
{
    // QString::number writes a dot in every locale, so one replacement is enough: 1.5 becomes
    // "1,5000".
    return QString::number(mass, 'f', 4).replace(QLatin1Char('.'), QLatin1Char(','));
}

// The quarter and the preparing person, which every form with them needs.
QString DpoQuarterAndPersonRefusal(const TDpo &document)
{
    // Quarters count from 0, so 0 is a valid choice and any value outside 0..3 is treated as none
    // chosen.
    if (document.quarter < 0 || document.quarter > 3)
        return QStringLiteral("Należy wybrać kwartał");
    if (!document.person)
        return QStringLiteral("Należy wybrać osobę sporządzającą");
    return {};
}

} // namespace

TDpoMatrix Dpo18Summary(const TDpoElementList &lines)
{
    // The braces set all cells to zero, which the additions below rely on.
    TDpoMatrix m{};
    for (const TDpoElementPtr &line : lines) {
        if (!line || line->Deleted)
            continue;
        const int packaging = line->packaging_type;
        const int recovery = line->recycling_type;
        // Without this test a recovery kind of 5 would land in subtotal row 6, and a packaging
        // type of 8 in the total column 9.
        if (packaging < 0 || packaging > 7 || recovery < 0 || recovery > 4)
            continue;
        const double mass = line->received_mass;
        // Each mass is added twice: to its own row and to a subtotal, row 6 for kinds 0 and 1, row
        // 7 for kinds 2 to 4. A line with packaging 2, recovery 3 and 1.5 received adds 1.5 to
        // cells (4, 3) and (7, 3).
        DpoCell(m, recovery + 1, packaging + 1) += mass;
        DpoCell(m, recovery < 2 ? 6 : 7, packaging + 1) += mass;
    }
    // Done after all lines are in, so the subtotal rows get their total as well. No line reaches
    // rows 8 and 9, which stay zero.
    for (int row = 1; row <= 9; ++row) {
        double total = 0;
        for (int column = 1; column <= 8; ++column)
            total += DpoCell(m, row, column);
        DpoCell(m, row, 9) = total;
    }
    return m;
}

TDpoNumbersNeeded DpoNumbersNeeded(const TDpoElementList &lines)
{
    // A mixed document sets both flags, so the loop has to look at every line and cannot stop at
    // the first.
    TDpoNumbersNeeded needed;
    for (const TDpoElementPtr &line : lines) {
        if (!line || line->Deleted)
            continue;
        if (IsDpoRecoveryLine(*line))
            needed.dpo = true;
        else
            needed.dpr = true;
    }
    return needed;
}

QString Dpo18Refusal(const TDpo &document)
{
    // The lines are only noted here and judged afterwards, so which message appears does not
    // depend on their order.
    bool withoutMethod = false, dpoLine = false, dprLine = false;
    for (const TDpoElementPtr &line : document.elements) {
        if (!line || line->Deleted)
            continue;
        withoutMethod = withoutMethod || !line->recycling_method;
        (IsDpoRecoveryLine(*line) ? dpoLine : dprLine) = true;
    }
    if (withoutMethod)
        return QStringLiteral("Należy uzupełnić metodę recyklingu w pozycjach dokumentu");
    // Kind 2 admits no recovery line and kind 1 nothing but recovery lines; with any other value
    // of `kind` the two may be mixed.
    if (document.kind == 2 && dpoLine)
        return QStringLiteral("Należy wybrać rodzaj recyklingu w pozycjach dokumentu");
    if (document.kind == 1 && dprLine)
        return QStringLiteral("Należy wybrać rodzaj odzysku w pozycjach dokumentu");
    if (!document.contrahent && !document.ripok)
        return QStringLiteral("Należy wybrać wprowadzającego lub wnioskującego");
    if (QString refusal = DpoQuarterAndPersonRefusal(document); !refusal.isEmpty())
        return refusal;
    // Stricter than the test above, where a `contrahent` alone was enough: a communal document
    // needs `ripok` as well.
    if (document.communal && !document.ripok)
        return QStringLiteral("W przypadku wystawiania dokumentu za opakowania pochodzące z gospodarstw domowych "
                              "należy wybrać wnioskującego.");
    return {};
}

namespace {

// The column of a packaging kind of the older forms: glass, plastics, paper,
// aluminium, steel, wood, other; 0 for none.
int DpoOldFormColumn(int packaging)
{
    // Columns 6 and 8 are missing from the list because CompleteDpoOldFormColumns computes them.
    // Packaging 4 goes to column 5, packaging 5 to column 7 and packaging 6 to column 9.
    static const int columns[] = {1, 2, 3, 4, 5, 7, 9};
    return packaging >= 0 && packaging < 7 ? columns[packaging] : 0;
}

// Adds a line's masses by its recovery kind: recycling to rows 2 or 3 and
// row 9, other recovery to rows 5 to 7.
template <typename Cell> void AddDpoRecoveredMass(const TDpoElement &line, Cell cell)
{
    // `cell` returns a reference to the given row in a column the caller has fixed, so the same
    // code fills the main and the multimaterial table. The caller must have checked that the kind
    // is 0 to 4. Kind 1 with 100 received and 90 recycled adds 90 to row 3 and 100 to row 9; kind
    // 2 with the same masses adds 90 to row 5 only.
    const int kind = line.recycling_type;
    if (kind < 2) {
        cell(kind + 2) += line.recycled_mass;
        cell(9) += line.received_mass;
    } else {
        cell(kind + 3) += line.recycled_mass;
    }
}

void CompleteDpoOldFormColumns(TDpoMatrix &m, const TDpo15Summary *withMulti)
{
    // Column 6 comes first because column 8 includes it; 4 and 5 enter the total through it and
    // are not added again. With 1 in each of columns 1 to 5, 7 and 9, column 6 is 2 and column 8
    // is 7. The multimaterial total in its column 7 must be ready before this runs.
    for (int row = 1; row <= 9; ++row) {
        DpoCell(m, row, 6) = DpoCell(m, row, 4) + DpoCell(m, row, 5);
        DpoCell(m, row, 8) = DpoCell(m, row, 1) + DpoCell(m, row, 2) + DpoCell(m, row, 3) + DpoCell(m, row, 6) +
                             DpoCell(m, row, 7) + DpoCell(m, row, 9) + (withMulti ? withMulti->Multi(row, 7) : 0);
    }
}

} // namespace

TDpo15Summary Dpo15Summary(const TDpoElementList &lines)
{
    TDpo15Summary s;
    for (const TDpoElementPtr &line : lines) {
        if (!line || line->Deleted || line->type != 0 || line->recycling_type < 0 || line->recycling_type > 4)
            continue;
        // Multimaterial lines have a table of their own, whose columns follow the packaging type
        // directly: type 0 is column 1 and type 5 is column 6. They enter the main table only
        // through its total column.
        if (line->multimaterial) {
            const int column = line->packaging_type + 1;
            if (column < 1 || column > 6)
                continue;
            AddDpoRecoveredMass(*line, [&](int row) -> double & { return s.Multi(row, column); });
            if (IsDpoRecoveryLine(*line))
                s.Multi(1, column) += line->received_mass;
            continue;
        }
        // Row 1 takes the received mass of recovery lines only, while DpoOldSummary puts every
        // counted line there.
        const int column = DpoOldFormColumn(line->packaging_type);
        if (column == 0)
            continue;
        AddDpoRecoveredMass(*line, [&](int row) -> double & { return DpoCell(s.main, row, column); });
        if (IsDpoRecoveryLine(*line))
            DpoCell(s.main, 1, column) += line->received_mass;
    }
    // The subtotal rows come before the row totals below, so that column 7 also covers rows 4 and
    // 8.
    for (int column = 1; column <= 6; ++column) {
        s.Multi(4, column) = s.Multi(2, column) + s.Multi(3, column);
        s.Multi(8, column) = s.Multi(5, column) + s.Multi(6, column) + s.Multi(7, column);
    }
    for (int row = 1; row <= 9; ++row) {
        double total = 0;
        for (int column = 1; column <= 6; ++column)
            total += s.Multi(row, column);
        s.Multi(row, 7) = total;
    }
    // Columns 6 and 8 are still zero at this point; the call below overwrites them in all rows,
    // including the two subtotal rows set here.
    for (int column = 1; column <= 9; ++column) {
        DpoCell(s.main, 4, column) = DpoCell(s.main, 2, column) + DpoCell(s.main, 3, column);
        DpoCell(s.main, 8, column) =
            DpoCell(s.main, 5, column) + DpoCell(s.main, 6, column) + DpoCell(s.main, 7, column);
    }
    CompleteDpoOldFormColumns(s.main, &s);
    return s;
}

TDpoMatrix DpoOldSummary(const TDpoElementList &lines)
{
    TDpoMatrix m{};
    for (const TDpoElementPtr &line : lines) {
        if (!line || line->Deleted || line->type != 0)
            continue;
        const int column = DpoOldFormColumn(line->packaging_type);
        if (column == 0)
            continue;
        // Added before the recycling type is tested, so a line with a type outside 0..4 counts as
        // received but in no recovery row.
        DpoCell(m, 1, column) += line->received_mass;
        if (line->recycling_type >= 0 && line->recycling_type <= 4)
            AddDpoRecoveredMass(*line, [&](int row) -> double & { return DpoCell(m, row, column); });
    }
    // Row 8 includes the recycling subtotal here, unlike in Dpo15Summary. With 1 in rows 2, 3, 5,
    // 6 and 7, row 4 is 2 and row 8 is 5, where the other form would show 3.
    for (int column = 1; column <= 9; ++column) {
        DpoCell(m, 4, column) = DpoCell(m, 2, column) + DpoCell(m, 3, column);
        DpoCell(m, 8, column) =
            DpoCell(m, 4, column) + DpoCell(m, 5, column) + DpoCell(m, 6, column) + DpoCell(m, 7, column);
    }
    CompleteDpoOldFormColumns(m, nullptr);
    return m;
}

QString Dpo15Refusal(const TDpo &document)
{
    // The message names the line by its local card; for a line without one the number is left
    // blank.
    if (const TDpoElementPtr line = DpoLineWithoutMethod(document))
        return QStringLiteral("Uzupełnij dane w pozycji dotyczącej KPO ") +
               (line->kpo ? line->kpo->number.text() : QString());
    if (!document.contrahent && !document.ripok)
        return QStringLiteral("Należy wybrać wprowadzającego lub wnioskującego");
    if (QString refusal = DpoQuarterAndPersonRefusal(document); !refusal.isEmpty())
        return refusal;
    // One of the two parties is present by now, so no `contrahent` means the document is for
    // `ripok`, and then each line has to be marked communal.
    if (!document.contrahent)
        for (const TDpoElementPtr &line : document.elements)
            if (line && !line->Deleted && !line->communal)
                return QStringLiteral("W przypadku wystawiania dokumentu dla wnioskującego odpady poddane odzyskowi "
                                      "muszą być oznaczone jako pochodzące z gospodarstw domowych.");
    return {};
}

bool IsRecyclingMethod(const TRecyclingMethod *method)
{
    if (!method)
        return false;
    // Spaces and letter case do not matter, but the whole symbol must match: " r3 " counts as R3,
    // while R1, R10 and R12 do not.
    const QString symbol = method->symbol.text().trimmed().toUpper();
    static const QStringList recycling{QStringLiteral("R2"), QStringLiteral("R3"), QStringLiteral("R4"),
                                       QStringLiteral("R5"), QStringLiteral("R6"), QStringLiteral("R7"),
                                       QStringLiteral("R8"), QStringLiteral("R9")};
    return recycling.contains(symbol);
}

TDpoNumbersNeeded DpoProductNumbersNeeded(const TDpoElementList &lines)
{
    TDpoNumbersNeeded needed;
    for (const TDpoElementPtr &line : lines) {
        if (!line || line->Deleted)
            continue;
        // Any live line calls for a DPO number; a line of type 1 with a recycling method calls for
        // a DPR number in addition, not instead.
        needed.dpo = true;
        if (line->type == 1 && IsRecyclingMethod(line->recycling_method.get()))
            needed.dpr = true;
    }
    return needed;
}

QString DpoDateAndMassRefusal(const TDpo &document, bool linesInKg)
{
    if (!document.date.isValid())
        return QStringLiteral("Należy podać datę wystawienia dokumentu");
    if (document.period) {
        const int year = PeriodYear(*document.period);
        const bool quarter = document.quarter >= 0 && document.quarter <= 3;
        // Quarter 2 starts on the first day of July; without a valid quarter the year's first day
        // is the limit. A period that yields no year skips the comparison.
        const QDate from(year, quarter ? document.quarter * 3 + 1 : 1, 1);
        if (year > 0 && document.date < from)
            return QStringLiteral("Data wystawienia dokumentu nie może być wcześniejsza niż początek okresu, którego "
                                  "dotyczy (%1)")
                .arg(from.toString(QStringLiteral("dd.MM.yyyy")));
    }
    const QString unit = linesInKg ? QStringLiteral("kg") : QStringLiteral("Mg");
    // The lines of each card, in Mg, and the card's mass and number.
    struct TCardSum
    {
        double lines = 0, card = 0;
        QString number;
    };
    // The key is the address of the card object, so lines are summed when they share that object.
    // Local and BDO cards fit in one map this way, where their ids could coincide.
    std::map<const void *, TCardSum> cards;
    for (const TDpoElementPtr &line : document.elements) {
        if (!line || line->Deleted)
            continue;
        const QString code = line->wastecode ? line->wastecode->code.text() : QString();
        // Checked before the sums, since a negative line could otherwise hide another line's
        // excess over the card's mass.
        if (line->received_mass < 0 || line->recycled_mass < 0)
            return QStringLiteral("Masa w pozycji dokumentu (kod %1) nie może być ujemna").arg(code);
        // The forms from 2018 count the mass taken over only.
        if (linesInKg && line->recycled_mass > line->received_mass + 1e-9)
            return QStringLiteral("Masa poddana odzyskowi lub recyklingowi (%1 %3) przekracza masę przyjętą (%2 %3) "
                                  "w pozycji dokumentu (kod %4)")
                .arg(DpoMassText(line->recycled_mass), DpoMassText(line->received_mass), unit, code);
        // Card masses are in Mg, so kg lines are converted first: lines of 700 and 400 kg on a
        // card of 1 Mg make 1.1 and are refused below. A card whose mass is zero or less is not
        // compared.
        const double mg = linesInKg ? line->received_mass / 1000 : line->received_mass;
        if (line->kpo) {
            TCardSum &sum = cards[line->kpo.get()];
            sum.lines += mg;
            sum.card = line->kpo->mass;
            sum.number = line->kpo->number.text();
        } else if (line->bdo_kpo) {
            // A BDO card is measured by its EffectiveMass(), and the number for the message comes
            // from the line.
            TCardSum &sum = cards[line->bdo_kpo.get()];
            sum.lines += mg;
            sum.card = line->bdo_kpo->EffectiveMass();
            sum.number = line->kpo_number.text();
        }
    }
    // Compared to the gram: kg lines summed in Mg leave rounding below it.
    for (const auto &[card, sum] : cards)
        if (sum.card > 0 && sum.lines > sum.card + 1e-6)
            return QStringLiteral("Masa pozycji dokumentu dotyczących karty przekazania odpadu %1 (%2 Mg) przekracza "
                                  "masę karty (%3 Mg)")
                .arg(sum.number, DpoMassText(sum.lines), DpoMassText(sum.card));
    return {};
}

QString DpoProductRefusal(const TDpo &document)
{
    if (const TDpoElementPtr line = DpoLineWithoutMethod(document))
        return QStringLiteral("Uzupełnij metodę odzysku w pozycji dotyczącej kodu odpadu ") +
               (line->wastecode ? line->wastecode->code.text() : QString());
    // Only `contrahent` is accepted here; `ripok` does not stand in for it as it does in the other
    // two checks.
    if (!document.contrahent)
        return QStringLiteral("Należy wybrać kontrahenta");
    return DpoQuarterAndPersonRefusal(document);
}
