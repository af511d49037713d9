#pragma once

// The processing entry editor (kinds 3 and 4, frame 131): one processing
// batch of the card's waste: recovery or disposal in an installation (its R
// or D method) or outside one (an entry of the code's decree list), the
// batch's name, masses, the warehouse and product the waste came from, the
// commune whose municipal waste it was, and the wastes the batch produced,
// each to stand on the card of its own code (made by the save when the
// period has none), filled by hand or scaled from a processing scheme.
//
// The save is one write: the new cards, the entry with its batch, produced
// entries (the dropped ones deleted) and products, and the received entry it
// processes; the card hears of each change only once that write committed.

#include "BaseKeoElementUnit.h"
#include "KpoEntryParts.h"

#include <QDate>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QGroupBox;
class QLineEdit;
class TElementGrid;

// Hides the combo's rows of the schemes (listed from `firstRow` on) under a
// decree entry the period marks not applicable.
void HideSchemesOfInapplicableDecrees(QComboBox *combo, int firstRow, const TProcessingSchemeList &schemes,
                                      TWasteCode *code, const TPeriod *period);

// The processing schemes of a waste code for the current company and
// department (recovery ones first) in the combo after "wybierz", those
// under a decree entry the period does not know hidden; the applied one
// chosen. Answers the schemes in the combo's order.
TProcessingSchemeList FillProcessingSchemeChoice(QComboBox *combo, const TWasteCodePtr &code, const TPeriod *period,
                                                 const TProcessingScheme *applied);
// The R and D method combos and the installation combo of a processing.
struct TProcessMethodCombos
{
    QComboBox *Recycling = nullptr;
    QComboBox *Disposal = nullptr;
    QComboBox *Plant = nullptr;
    const TPlantList *Plants = nullptr;
};
// The method of the kind (0 recovery, 1 disposal) and the installation
// chosen in an installation (method 0); outside one nothing is chosen.
void SelectProcessMethods(const TProcessMethodCombos &combos, int kind, int method, const TRecyclingMethod *recycling,
                          const TDisposalMethod *disposal, const TPlant *plant);

class TKeoElementProcessingFrame : public TBaseKeoElementFrame
{
public:
    TKeoElementProcessingFrame();
    ~TKeoElementProcessingFrame() override;

    // ---------------------------------------------------------------- page "Przetworzono"
    QWidget *BasicDataPanel = nullptr;
    QButtonGroup *FProcessingType = nullptr;
    QButtonGroup *FMethodType = nullptr;
    QComboBox *FPlant = nullptr;
    QLabel *LPlant = nullptr;
    QLabel *LRecycledMethod = nullptr;
    QLabel *LDisposedMethod = nullptr;
    QComboBox *FRecycledMethod = nullptr;
    QComboBox *FDisposedMethod = nullptr;
    QComboBox *FDecree = nullptr;
    QDateEdit *FDate = nullptr;
    QDoubleSpinBox *FMass = nullptr;
    QDoubleSpinBox *FDryMass = nullptr;
    QLineEdit *FPartNr = nullptr;
    QCheckBox *FCommunalProcessing = nullptr;
    QLabel *LCommune = nullptr;
    QComboBox *FCommune = nullptr;
    QGroupBox *SchemeGroupBox = nullptr;
    QComboBox *FScheme = nullptr;
    QPushButton *UseSchemeBtn = nullptr;
    // The product and warehouse the waste was taken from.
    std::unique_ptr<TProductWarehouseChoice> Stock;
    // ---------------------------------------------------------------- pages of what the batch made
    QWidget *ProducedPage = nullptr;
    // The tabs of the two pages.
    int ProducedTab = -1;
    int ProductsTab = -1;
    TElementGrid *ProducedGrid = nullptr;
    QLabel *FProducedSumL = nullptr;
    QWidget *ProductsPage = nullptr;
    TElementGrid *ProducedProductsGrid = nullptr;
    QLabel *FProducedProductsSumL = nullptr;

    // ---------------------------------------------------------------- state
    // The schemes of the card's code: recovery ones, then disposal ones.
    TProcessingSchemeList Schemes;
    // The scheme applied last (the one the save stores).
    TProcessingSchemePtr AppliedScheme;
    TPlantList Plants;
    TDecreeList Decrees;
    TCommuneList Communes;
    TCommunePtr ChosenCommune;
    // The received entry this processing belongs to, stored again with it.
    TKeoElementPtr LinkedReceived;

    void SetLinkedReceivedEntry(const TKeoElementPtr &entry) override;

    void ResetFrame() override;
    void ShowBean(const TBeanPtr &bean) override;
    bool HasChanges() override;
    bool ValidateInput() override;
    bool ConfirmSave() override;
    void SaveBean() override;

    void FProcessingTypeClick();
    void FMethodTypeClick();
    void FPlantChange();
    void FMassChange();
    void FSchemeChange();
    void UseSchemeBtnClick();
    void FCommunalProcessingClick();

    // The processing kind chosen: 0 recovery, 1 disposal; and the place: 0 in an installation, 1 outside.
    int Kind() const;
    int Method() const;
    TWasteCodePtr WasteCode() const;
    // The live produced entries and products as the grids hold them.
    TKeoElementList ProducedEntries() const;
    TWarehouseDocumentElementList ProducedProducts() const;
    // "12,50 %" of the processed mass, "-" without one.
    QString ShareText(double mass) const;
    bool IsConnected() const;
    // The choices of the inputs (nil: none; a hidden decree entry is none).
    TDecreePtr ChosenDecree() const;
    TPlantPtr ChosenPlant() const;
    TRecyclingMethodPtr ChosenRecyclingMethod() const;
    TDisposalMethodPtr ChosenDisposalMethod() const;

private:
    void BuildBasicPage();
    void BuildProducedPages();
    void FillSchemes();
    void SelectMethods(const TRecyclingMethod *recycling, const TDisposalMethod *disposal, const TPlant *plant);
    void FillDecrees(const TDecree *current);
    void ReloadCommunes();
    void ShowCommunal();
    void RefreshGrids();
    void ScaleProduced();
    TKeoPtr CardOfCode(const TWasteCode &code, int &count) const;
    QDateTime ShownDate() const;
    bool Refuse(const QString &message) const;
    void Changed();
    bool m_filling = false;
};
