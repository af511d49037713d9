#pragma once

#include "FeePlantEditFrame.h"
#include "FeePlantFields.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;

// "Instalacja" (174): one installation of technological emission, its
// permits and its sources (each edited in 179), stored by one save.
class TFeePlantFrame : public TFeePlantEditFrame
{
public:
    TFeePlantFrame();

    QComboBox *FDepartment = nullptr;
    QLineEdit *FName = nullptr;
    QCheckBox *FLargePlant = nullptr;
    QLineEdit *FPower = nullptr;
    QComboBox *FUseType = nullptr;
    QGroupBox *UseGroup = nullptr;
    QLineEdit *FEntity = nullptr;
    QLineEdit *FComment = nullptr;
    QCheckBox *FCfMergeSources = nullptr;
    QLineEdit *FCfMergedSourceName = nullptr;
    TElementGrid *SourceGrid = nullptr;

    void ShowBean(const TBeanPtr &bean) override;
    bool ValidateInput() override;

private:
    void AddSources();
    // Which fields the choices made show.
    void ShowUseFields();
    bool MergingOffered() const;
    // The group of the installation's unit and note.
    bool UsesOfWholeShown() const;
    QList<TFeeNumberField> m_numbers;
};
