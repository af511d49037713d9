#pragma once

// DPU documents: the documents issued (panel 13) with the print and PDF list
// (97), the DPU pager (353) and the two lists of producers whose transfer
// cards of a month still lack a DPU: the one that opens the editor (354) and
// the hospital variant that issues ticked rows in bulk (355, with its
// additional-data panel 356).

#include "BeanListUnit.h"
#include "BeansTransfers.h"
#include "PageMenuFrameUnit.h"

class QComboBox;
class QDateEdit;

// The documents of the department and period (cached list kind 22), the
// producer's names as the balloon of "Wytwórca".
class TDpuDocumentListFrame : public TBeanListFrameOf<TDpu>
{
public:
    void FetchBeans() override;
    quint32 BalloonColumns() override { return 1u << 4; }
    QStringList GetBalloonTitles(const TBean &bean) override;
    QStringList GetBalloonTexts(const TBean &bean) override;
};

class TDpuListFrame : public TDpuDocumentListFrame
{
public:
    TDpuListFrame();
    void InitColumns() override;
    void PlaceButtons() override;
    void BeforeAdd() override;
    bool CanAdd() override;
    QString GetListMessage(int kind) override;

    QPushButton *PrintAllBtn = nullptr;
};

class TDpuPDFExportFrame : public TDpuDocumentListFrame
{
public:
    TDpuPDFExportFrame();
    void InitFrame() override;
    void InitColumns() override;
    void ResetFrame() override;
    void PlaceButtons() override;

    void PrintBtnClick();
    void SavePdfBtnClick();

    QPushButton *PrintBtn = nullptr;
    QPushButton *SavePdfBtn = nullptr;
    QPushButton *CloseBtn = nullptr;
    // The folder dialog "Wybierz folder do zapisu" (tests answer it); empty: cancelled.
    std::function<QString(QWidget *parent, const QString &start)> ChooseFolder;

private:
    TDpuList TickedDocuments() const;
};

// "DPU": "Wystawione", "Do wystawienia" and the hospital "Do wystawienia".
class TDpuListMenuFrame : public TPageMenuFrame
{
public:
    TDpuListMenuFrame();
    void ResetFrame() override;

protected:
    void MenuPagerChange(int index) override;
};

// The month chooser and "Szukaj" above the grid of both lists still to be issued.
class TDpuMonthBar
{
public:
    void Build(QWidget *parent, std::function<void()> search);
    void Place(int left, int top);
    // The month of the default entry date.
    void SelectDefaultMonth();
    int Month() const;

    QComboBox *FMonth = nullptr;
    QPushButton *SearchBtn = nullptr;
};

class TDpuToBeSetListFrame : public TBeanListFrameOf<TDpuToBeSet>
{
public:
    TDpuToBeSetListFrame();
    void InitFrame() override;
    void InitColumns() override;
    void ResetFrame() override;
    void FetchBeans() override;
    void PlaceButtons() override;
    void AddBeanBtnClick() override;
    void EditBeanBtnClick() override { AddBeanBtnClick(); }
    void AfterAdd() override { Search(); }
    void AfterEdit() override { Search(); }
    quint32 BalloonColumns() override { return (1u << 1) | (1u << 6); }
    QStringList GetBalloonTitles(const TBean &bean) override;
    QStringList GetBalloonTexts(const TBean &bean) override;
    void Search();

    TDpuMonthBar MonthBar;
};

class TDpuToBeSetSzpitalListFrame : public TBeanListFrameOf<TDpuToBeSetccSzpital>
{
public:
    TDpuToBeSetSzpitalListFrame();
    void InitFrame() override;
    void InitColumns() override;
    void ResetFrame() override;
    void FetchBeans() override;
    void PlaceButtons() override;
    void EditBeanBtnClick() override {}
    quint32 BalloonColumns() override { return 1u << 1; }
    QStringList GetBalloonTitles(const TBean &bean) override;
    QStringList GetBalloonTexts(const TBean &bean) override;
    void Search();
    void CreateDpuBtnClick();
    // One stored document per ticked row, dated and prepared as the additional data says.
    void CreateAndSaveDpus();

    TDpuMonthBar MonthBar;
    QPushButton *CreateDpuBtn = nullptr;
};

// "Dane dodatkowe" of the bulk issue: the issue date and the preparing person.
class TDpuToBeSetSzpitalAdditionalDataFrame : public TBaseFrame
{
public:
    TDpuToBeSetSzpitalAdditionalDataFrame();
    void ResetFrame() override;
    void AdjustWidth() override;
    void SetAdditionalDataBtnClick();

    QDateEdit *FDate = nullptr;
    QComboBox *FPerson = nullptr;
    QPushButton *NextBtn = nullptr;
    QPushButton *BackBtn = nullptr;

private:
    TPersonList m_persons;
};

// Remembered for the program run: the preparing person and the issue date of
// the last bulk issue, and the step "Dalej" runs.
struct TDpuBulkIssueState
{
    TPersonPtr Person;
    QDate Date;
    std::function<void()> Step;
};
TDpuBulkIssueState &DpuBulkIssueState();
