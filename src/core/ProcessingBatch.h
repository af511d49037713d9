#pragma once

// What every processing editor (of KEO, KEOK and KEZSEiE cards) works out
// the same way for a batch and the waste it produced: the masses a scheme's
// shares give and keep giving while the processed mass changes, the "% partii"
// texts, which card a produced waste goes on, the checks of the process and
// of the produced dates, and the three coupled fields of a produced waste
// (mass, dry-matter content, dry mass). No widgets: the editors bind these
// to their own controls (CoupledDryMassFields.h for the three fields).

#include <QDate>
#include <QString>

// A produced waste's mass at its share (%) of the processed mass, to 4
// decimals (halves to the even digit).
double ShareOfProcessedMass(double processed, double percent);

// A produced waste whose share is above 0 follows the processed mass: its
// mass at its share and its dry mass at its dry-matter content of that
// mass. False, and nothing changed, for a waste whose mass was set by hand
// (share 0).
bool FollowProcessedMass(double processed, double percent, double dryPercent, double &mass, double &dryMass);

// "% partii" of a produced mass: 2 decimals, "-" while nothing is processed.
QString BatchShareText(double mass, double processed);
// The sum under the produced wastes: "-" while nothing is processed, else
// their share followed by " %".
QString BatchSumText(double producedSum, double processed);

// Which card a produced waste of a scheme goes on, by the number of cards
// its waste code has in the department and period: none, a card the save
// makes; one, that card; several, the user chooses.
enum class TSchemeCard { NewCard, TheOnlyCard, UserChooses };
TSchemeCard SchemeCardOf(int cardsOfCode);

// The process of a batch as its editor shows it.
struct TBatchProcess
{
    int ProcessingType = 0;    // 0 recovery, 1 disposal
    int MethodType = 0;        // 0 in an installation, 1 outside installations
    bool MethodChosen = false; // in an installation: the R or D method
    bool DecreeChosen = false; // outside: a decree entry shown in its list
    bool PlantChosen = false;
};
// The first refusal of the process, empty when it may be saved. Outside an
// installation the decree entry gives the method, so one must be chosen.
QString BatchProcessRefusal(const TBatchProcess &process);

// The refusal of a produced waste dated before its processing, with both
// dates marked; empty when it is not earlier.
QString ProducedBeforeProcessingRefusal(const QDate &produced, const QDate &processing);

// The three coupled fields of a produced waste. The field the user entered
// last decides: typing the mass or the content gives the dry mass; typing
// the dry mass gives the content. Values are kept in range (the mass not
// below 0, the content within 0 to 100, the dry mass within 0 to the mass).
class TDryMassCoupling
{
public:
    enum TField { fMass, fContent, fDryMass };

    double Mass = 0;
    double Content = 0; // dry-matter content in %
    double DryMass = 0;
    TField Entered = fMass;

    void Set(double mass, double content, double dryMass);
    void Enter(TField field) { Entered = field; }
    void MassChanged(double mass);
    // Ignored while the user is in the dry-mass field: the content it shows
    // is the dry mass's result.
    void ContentChanged(double content);
    // Only while the user is in the dry-mass field.
    void DryMassChanged(double dryMass);
};
