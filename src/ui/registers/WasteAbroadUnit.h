#pragma once

// What the lists and editors of the entries of waste sent abroad (kind 18,
// panels 404 and 546) and brought from abroad (kind 21, panels 403 and 547)
// share: the entries are KEO entries with an abroad part (the foreign
// partner's country and address) that go to the BDO register.

#include "ActionResultUnit.h"
#include "BeanEditUnit.h"
#include "BeanListUnit.h"
#include "BeansRegisters.h"

#include <functional>

class QAction;
class QButtonGroup;
class QComboBox;
class QGroupBox;
class QPlainTextEdit;
class QToolButton;
class TLookupEdit;

// How an entry with its BDO copy is stored and sent to BDO ("Zapisz w BDO"):
// the BDO copy and the entry are stored, the entry is created or changed in
// BDO, and the entry's BDO state tells the outcome (Message says why when it
// failed): the BDO KEO facade's SaveAndSendEntry.
std::function<TActionResult(const TNewKeoElementPtr &)> &AbroadEntrySender();

class TWasteAbroadListFrame : public TBeanListFrameOf<TNewKeoElement>
{
public:
    // `exports`: the waste sent abroad, else the waste brought in.
    explicit TWasteAbroadListFrame(bool exports);

    const bool Exports;
    QPushButton *ExcellExportBtn = nullptr;

    void InitFrame() override;
    void InitColumns() override;
    void FetchBeans() override;
    void BeforeAdd() override;
    void EditBeanBtnClick() override;
    void PlaceButtons() override;
    // The grid into a workbook: one sheet, "Export odpadów".
    void ExcellExportBtnClick();
};

class TWasteAbroadEntryFrame : public TBeanEditFrameOf<TNewKeoElement>
{
public:
    explicit TWasteAbroadEntryFrame(bool exports);

    const bool Exports;
    QDateEdit *FDate = nullptr;
    QGroupBox *WastecodeGB = nullptr;
    QLabel *FWastecodeL = nullptr;
    TLookupEdit *FSearchWastecode = nullptr;
    QComboBox *FKeo = nullptr;
    QDoubleSpinBox *FMass = nullptr;
    QButtonGroup *FProcessingType = nullptr;
    QComboBox *FRecycledMethod = nullptr;
    QComboBox *FDisposedMethod = nullptr;
    QCheckBox *FRecycling = nullptr;
    QLabel *FCountryL = nullptr;
    TLookupEdit *FSearchCountry = nullptr;
    QLineEdit *FPostalCode = nullptr;
    QLineEdit *FCity = nullptr;
    QLineEdit *FStreet = nullptr;
    QLineEdit *FHouseNr = nullptr;
    QLineEdit *FFlatNr = nullptr;
    QPlainTextEdit *FAdditionalInfo = nullptr;
    QLineEdit *FBdoId = nullptr;
    // The arrow beside "Zapisz w BDO" and its item "Zapisz lokalnie".
    QToolButton *SaveMenuBtn = nullptr;
    QAction *SaveLocalBtn = nullptr;

    // "Zapisz lokalnie" was chosen for the save running.
    bool LocalSave = false;
    TWasteCodePtr WasteCode;
    TBdoCountryPtr Country;
    // The department's KEO cards of the waste code, as the card box lists them.
    TKeoList Cards;

    void InitFrame() override;
    void ResetFrame() override;
    void ShowBean(const TBeanPtr &bean) override;
    bool HasChanges() override;
    bool ValidateInput() override;
    void SaveBean() override;
    // "Zapisz w BDO" in place of "Zapisz".
    void UpdateButtonCaptions() override;

    void TakeWasteCode(const TWasteCodePtr &code);
    void TakeCountry(const TBdoCountryPtr &country);
    TKeoPtr ChosenCard() const;

private:
    void FillCards(const TKeo *selected);
    void ShowProcessingBoxes();
    // The entry's BDO copy made or brought up to date from the entry.
    static void UpdateBdoCopy(TNewKeoElement &entry, bool exports);
    bool m_filling = false;
};
