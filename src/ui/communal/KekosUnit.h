#pragma once

// The sewage-sludge cards of the department and period: list 201 and the
// card's data in editor 90.

#include "BeanEditUnit.h"
#include "BeanListUnit.h"
#include "BeansRegisters.h"

#include <QDoubleSpinBox>

class QButtonGroup;
class QCheckBox;
class QPlainTextEdit;
class QPushButton;
class TBeanGrid;
class TKekosProbeListFrame;

// The groups of heavy metals (mg per kg of dry matter) and of contents
// (% of dry matter) of a card or of one of its tests.
template <typename T> void AddKekosMetalsAndContents(TBeanEditFrameOf<T> &editor)
{
    const struct
    {
        const char *caption;
        double TKekosComposition::*member;
    } metals[] = {{"Kadm", &TKekosComposition::cadmium}, {"Chrom", &TKekosComposition::chrome},
                  {"Miedź", &TKekosComposition::copper}, {"Ołów", &TKekosComposition::lead},
                  {"Rtęć", &TKekosComposition::mercury}, {"Nikiel", &TKekosComposition::nickel},
                  {"Cynk", &TKekosComposition::zinc}},
      contents[] = {{"substancji organicznych", &TKekosComposition::organic_substances},
                    {"azotu ogólnego", &TKekosComposition::nitrogen_generic},
                    {"w tym azotu amonowego", &TKekosComposition::nitrogen_ammonium},
                    {"fosforu ogólnego", &TKekosComposition::phosphorus_generic},
                    {"wapnia", &TKekosComposition::calcium},
                    {"magnezu", &TKekosComposition::magnesium}};
    editor.BeginGroup(QStringLiteral("Zawartość metali ciężkich [mg / kg s.m.]"));
    editor.BeginColumns();
    int placed = 0;
    for (const auto &metal : metals) {
        if (placed++ == 4)
            editor.NextColumn();
        editor.AddNumberField(QString::fromUtf8(metal.caption), static_cast<double T::*>(metal.member), 3)
            ->setRange(0, 1000000);
    }
    editor.EndGroup(); // the columns
    editor.EndGroup();
    editor.BeginGroup(QStringLiteral("Zawartość [% s.m.]"));
    editor.BeginColumns();
    placed = 0;
    for (const auto &content : contents) {
        if (placed++ == 3)
            editor.NextColumn();
        editor.AddNumberField(QString::fromUtf8(content.caption), static_cast<double T::*>(content.member), 3)
            ->setRange(0, 100);
    }
    editor.EndGroup(); // the columns
    editor.EndGroup();
}

// Salmonella ("wyizolowano", "nie wyizolowano") and the sludge's form
// ("płynna", "ziemista", "mazista") of a card or of one of its tests, each
// on one line.
void LayOutKekosChoices(QButtonGroup *salmonella, QButtonGroup *form);
template <typename T>
void AddKekosChoices(TBeanEditFrameOf<T> &editor, const QString &salmonellaCaption, const QString &formCaption,
                     QButtonGroup *&salmonella, QButtonGroup *&form)
{
    salmonella = editor.AddRadioField(salmonellaCaption, static_cast<int T::*>(&TKekosComposition::salmonella),
                                      {QStringLiteral("wyizolowano"), QStringLiteral("nie wyizolowano")});
    form = editor.AddRadioField(formCaption, static_cast<int T::*>(&TKekosComposition::waste_form),
                                {QStringLiteral("płynna"), QStringLiteral("ziemista"), QStringLiteral("mazista")});
    LayOutKekosChoices(salmonella, form);
}

class TKekosListFrame : public TBeanListFrameOf<TKekos>
{
public:
    TKekosListFrame();
    void InitColumns() override;
    void FetchBeans() override;
    bool CanAdd() override;
    void BeforeAdd() override;
    void OpenEditor(const TBeanPtr &bean, bool replace) override;
    QString GetListMessage(int kind) override;
    void PlaceButtons() override;

    // "Drukuj": the print options of the selected card.
    void PrintKekosBtnClick();

    QPushButton *PrintKekosBtn = nullptr;
};

class TKekosFrame : public TBeanEditFrameOf<TKekos>
{
public:
    // The columns of the entries' grid.
    enum {
        kcRow,
        kcDate,
        kcProduced,
        kcDryProduced,
        kcApplied,
        kcDryApplied,
        kcPurpose,
        kcOwner,
        kcKpo,
        kcPlace,
        kcArea,
        kcKind,
        kcType
    };

    TKekosFrame();
    void ShowBean(const TBeanPtr &bean) override;
    void SaveBean() override;

    // Page "Stosowanie": the card's entries, each stored by its editor.
    TBeanGrid *KekosElementListGrid = nullptr;
    QPushButton *KekosElementProduceButton = nullptr;
    QPushButton *KekosElementReceivedButton = nullptr;
    QPushButton *EditEntryBtn = nullptr;
    QPushButton *DeleteEntryBtn = nullptr;
    QCheckBox *ProducedFilter = nullptr;
    QCheckBox *AppliedFilter = nullptr;
    QPushButton *ClearTypeFilterBtn = nullptr;
    QLabel *BilansLabel = nullptr;

    // Page "Badania": the card's tests (made on first need).
    QWidget *ProbesPage = nullptr;
    TKekosProbeListFrame *ProbeList = nullptr;
    void ShowProbes();

    // "Wytworzenie" (type 1) and "Stosowanie" (type 2).
    void AddEntry(int type);
    void EditEntry();
    void DeleteEntry();
    // The entry editors' "<<" and ">>" (a key code: 40 next, 38 previous, 36
    // first, 35 last): the grid's selection moves and its entry is opened in
    // place of the editor shown.
    void NavigateEntries(int key);
    // The entries read again, whole, and shown with the balance.
    void ReloadEntries();

    // "Oblicz średnią z badań": the card's values become the mean of its tests.
    void CountAveragesBtnClick();
    // "Drukuj": the print options of the card.
    void PrintKekosBtnClick();
    // "Export...": the entries grid as shown, with the entry kind, into a spreadsheet.
    void ExportKekosBtnClick();

    QLineEdit *FNumber = nullptr;
    QPlainTextEdit *FTreatmentType = nullptr;
    QGroupBox *Treatment2015GB = nullptr;
    QButtonGroup *FSalmonella = nullptr;
    QButtonGroup *FWasteForm = nullptr;
    QPushButton *CountAveragesBtn = nullptr;
    QPushButton *ExportKekosBtn = nullptr;
    QPushButton *PrintKekosBtn = nullptr;

protected:
    TWasteCodePtr NumberingWasteCode() const override;

private:
    // An entry editor is being replaced by its neighbour's.
    bool m_navigating = false;
    void BuildEntriesPage();
    void FillEntryGrid();
    void ApplyEntryFilters();
    void OpenEntry(const TKekosElementPtr &entry);
    TKekosElementPtr SelectedEntry() const;
};
