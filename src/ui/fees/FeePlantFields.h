#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class TElementGrid;
class TFeeEmittedSubstance;
struct TColumnConfig;
class TFeeSubstanceGroup;
class TBean;
class TBeanEditFrame;
class TFeePlant;
class TFeePlantSource;

// A number typed into a fee editor, kept as text until the save so that a
// text that is not a number is refused with its reason, never stored as 0.
struct TFeeNumberField
{
    QLineEdit *Edit = nullptr;
    QString Caption;
    int Decimals = 4;
};

// A number field of the editor bound to the value `get` reads and `set` stores.
QLineEdit *AddFeeNumberField(TBeanEditFrame &frame, QList<TFeeNumberField> &fields, const QString &caption,
                             int decimals, std::function<double(const TBean &)> get,
                             std::function<void(TBean &, double)> set, QLabel **label = nullptr);
// The first field whose text is refused (with why), nullptr when all are numbers.
QLineEdit *RefusedFeeNumber(const QList<TFeeNumberField> &fields, QString *refusal);

// "Oddział" of an installation editor: the current company's departments.
QComboBox *AddPlantDepartmentField(TBeanEditFrame &frame);
// No department chosen is refused with "Należy wybrać oddział" (where the
// editor's order of rules puts it).
void AddPlantDepartmentRule(TBeanEditFrame &frame, QComboBox *combo);

// The installation's one source (an empty one for an installation without).
const TFeePlantSource &PlantSource(const TBean &plant);
TFeePlantSource &PlantSource(TBean &plant);
// Reads a stored installation's permits, uses and sources (the list holds
// the installations alone).
void LoadStoredPlant(const std::shared_ptr<TBean> &bean);
// Gives the edited installation sources, lines and devices of its own, so
// that what the editor changes reaches the list's installation only when stored.
void DetachPlantSources(TFeePlant &plant);

// "Typ paliwa": "stałe", "płynne", "gazowe", "płynny gaz", the item's index
// one less than the fuel type `read` gives and `write` takes (0: none
// chosen). The editor connects what a choice does.
QComboBox *AddFuelTypeField(TBeanEditFrame &frame, std::function<int(const TBean &)> read,
                            std::function<void(TBean &, int)> write);
// "Grupa substancji" of an editor of a source: the name of the group
// `chosen` (read from the bean by `read` when shown, stored by `write`) and
// "Wybierz...", which runs `choose`. Answers the name's label.
QLabel *AddSubstanceGroupField(TBeanEditFrame &frame, std::shared_ptr<TFeeSubstanceGroup> &chosen,
                               std::function<std::shared_ptr<TFeeSubstanceGroup>(const TBean &)> read,
                               std::function<void(TBean &, const std::shared_ptr<TFeeSubstanceGroup> &)> write,
                               std::function<void()> choose, QPushButton **button);
// The columns of a grid of emitted substances: the name (caption and width
// as the editor has them), code, factor and `unit`.
std::vector<TColumnConfig> EmittedSubstanceColumns(const QString &nameCaption, int nameWidth,
                                                   std::function<QString(const TFeeEmittedSubstance &)> unit);
// Opens the group chooser (76) with the groups of fuels burnt or of the
// others; `chosen` gets the group chosen (the chooser still open).
void OpenSubstanceGroupChooser(bool combustion,
                               std::function<void(const std::shared_ptr<TFeeSubstanceGroup> &)> chosen);
// The group's lines replace those of the grid (a stored one flagged deleted,
// a new one dropped), as new lines of the source, once the user agreed when
// lines are listed; false when not agreed.
bool TakeGroupLines(TElementGrid &grid, const TFeeSubstanceGroup &group,
                    const std::shared_ptr<TFeePlantSource> &source);
