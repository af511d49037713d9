#pragma once

// The DPU document editor (panel 127) and its line editor (128).

#include "BeanEditUnit.h"
#include "BeansTransfers.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QTableWidget;
class TContrahentField;

// The live persons of the current company, then of its department.
TPersonList DpuOwnLivePersons();
// Prints the documents of the list that are selected (into the PDF file when
// one is named), the button disabled meanwhile.
void RunDpuReportFrom(QPushButton *button, const TDpuList &documents, const QString &pdfFileName = {});

class TDpuFrame : public TBeanEditFrameOf<TDpu>
{
public:
    TDpuFrame();
    void ResetFrame() override;
    void ShowBean(const TBeanPtr &bean) override;
    bool HasChanges() override;
    bool ValidateInput() override;
    void SaveBean() override;

    // "Przenieś na dokument": the ticked candidates become lines.
    void MoveCandidatesBtnClick();
    void AddLineBtnClick();
    void EditLineBtnClick();
    void DeleteLineBtnClick();
    void PrintBtnClick();
    // The line editor confirmed the line.
    void LineAccepted(const TDpuElementPtr &line);

    QLineEdit *FNumber = nullptr;
    QDateEdit *FDate = nullptr;
    QComboBox *FMonth = nullptr;
    QButtonGroup *FIssuer = nullptr;
    TContrahentField *Producer = nullptr;
    QComboBox *FVoivodship = nullptr;
    QGroupBox *OwnIncineratorGroup = nullptr;
    QGroupBox *CollectorGroup = nullptr;
    QGroupBox *OwnCollectorGroup = nullptr;
    QGroupBox *RecyclerGroup = nullptr;
    QComboBox *FComPerson = nullptr;
    TContrahentField *Collector = nullptr;
    QComboBox *FCollectorDepartment = nullptr;
    TContrahentField *Recycler = nullptr;
    QComboBox *FRecyclerDepartment = nullptr;
    QComboBox *FConPerson = nullptr;
    QTableWidget *CandidateGrid = nullptr;
    QTableWidget *LineGrid = nullptr;
    QPushButton *MoveBtn = nullptr;
    QPushButton *AddLineBtn = nullptr;
    QPushButton *EditLineBtn = nullptr;
    QPushButton *DeleteLineBtn = nullptr;
    QPushButton *PrintBtn = nullptr;

    // The document's lines being edited (deleted ones marked) and the candidates.
    TDpuElementList Lines;
    TAvaiableDpuElementList Candidates;

private:
    int Issuer() const;
    int Month() const;
    TVoivodshipPtr ChosenVoivodship() const;
    TContrahentDepPtr ChosenCollectorDep() const;
    TContrahentDepPtr ChosenRecyclerDep() const;
    TPersonPtr ChosenPerson() const;
    void ShowIssuerGroups();
    void TakeProducer(const TContrahentPtr &producer, const TVoivodshipPtr &voivodship);
    void TakeCollector(const TContrahentPtr &collector, const TContrahentDepPtr &department);
    void TakeRecycler(const TContrahentPtr &recycler, const TContrahentDepPtr &department, const TPersonPtr &person);
    void ReloadCandidates();
    void RefreshGrids();
    void AdjustLineDepartments();
    TDpuElementPtr SelectedLine() const;
    void OpenLineEditor(const TDpuElementPtr &line, bool replace);

    bool m_loading = false;
    bool m_departmentLost = false;
    bool m_headerTicked = false;
    TVoivodshipList m_voivodships;
    TPersonList m_comPersons;
    TPersonList m_conPersons;
    TContrahentDepList m_collectorDeps;
    TContrahentDepList m_recyclerDeps;
};

class TDpuElementFrame : public TBeanEditFrameOf<TDpuElement>
{
public:
    TDpuElementFrame();
    void ResetFrame() override;
    void ShowBean(const TBeanPtr &bean) override;
    bool ValidateInput() override;

    // Given by the document: the producer's departments in its voivodship, and whether a producer is chosen.
    TContrahentDepList Departments;
    bool ProducerChosen = false;

    QComboBox *FContrahentDep = nullptr;
    QLineEdit *FKpoNumber = nullptr;
    QDoubleSpinBox *FMass = nullptr;
    QCheckBox *FBagMonthly = nullptr;
    QDateEdit *FBagDate = nullptr;
    QComboBox *FBagMonth = nullptr;
    QCheckBox *FKpoMonthly = nullptr;
    QDateEdit *FKpoDate = nullptr;
    QComboBox *FKpoMonth = nullptr;
    QCheckBox *FDisposalMonthly = nullptr;
    QDateEdit *FDisposalDate = nullptr;
    QComboBox *FDisposalMonth = nullptr;

    // The month items of the three combos for a date (bag: 0 December of the
    // year before, 1..12; disposal: 0..11, 12 January of the next year).
    static int BagItemOf(const QDate &date, int year);
    static QDate BagDateOf(int item, int year);
    static int DisposalItemOf(const QDate &date, int year);
    static QDate DisposalDateOf(int item, int year);

private:
    int m_year = 0;
    bool m_syncing = false;
};
