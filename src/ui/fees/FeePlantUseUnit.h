#pragma once

#include "BeanEditUnit.h"
#include "BeansFees.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;

// The installation kind the use editor offers (0, 1 or 2); the use list sets it.
int &FeePlantUseKind();
// The cached list of the installations of a kind.
int FeePlantListKind(int kind);

// One use of an installation or of one of its sources (175): a saved use
// recounts its installation's masses in the same write.
class TFeePlantUseFrame : public TBeanEditFrameOf<TFeePlantUse>
{
public:
    TFeePlantUseFrame();

    QComboBox *FPlant = nullptr;
    QComboBox *FSource = nullptr;
    QDateEdit *FDate = nullptr;
    QLineEdit *FMass = nullptr;
    QLabel *LMass = nullptr;
    QLineEdit *FComment = nullptr;

    void ResetFrame() override;
    void ShowBean(const TBeanPtr &bean) override;
    bool ValidateInput() override;

    // Decimals of the quantity: 6 for a gaseous fuel's source, else 4.
    static int MassDecimals(const TFeePlantSource *source);

private:
    void FPlantChosen(int index);
    void FSourceChosen(int index);
    void ShowSourceChoice();
    void ShowMassCaption();
    std::optional<double> TypedMass(QString *refusal) const;

    TFeePlantList m_plants;
    TFeePlantPtr m_plant;
    TFeePlantSourcePtr m_source;
};
