#pragma once

// Child panel 91, "Opcje wydruku": the date range, the monthly sums, the sum
// row and the preparing person of a KEO card printout; it prints one card
// (the card editor), the ticked cards of a list, or writes each ticked card
// into a PDF file of its own (the list of panel 98).

#include "BaseFrameUnit.h"
#include "BeanBase.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;

enum TKeoPrintMode { kpmOneCard = 0, kpmCards = 1, kpmPdfFiles = 2 };

// What the opener hands the options frame before it opens panel 91.
struct TKeoPrintRequest
{
    int Mode = kpmOneCard;
    TKeoPtr Card;   // one card
    TKeoList Cards; // the ticked cards of the list take part
    QString Folder; // where the PDF files go
};
TKeoPrintRequest &KeoPrintRequest();
// Opens panel 91 for the printout of one card (the card editors).
void OpenOneKeoCardPrint(const TKeoPtr &card);

// "Zapisano " + count + " kartę" / " karty" / " kart" + " w folderze " + folder.
QString SavedPdfFilesMessage(int count, const QString &folder);

// The bold caption "Opcje wydruku" and the flat close icon of a print-options panel.
QLabel *NewPrintOptionsCaption(QWidget *panel);
QPushButton *NewPanelCloseIcon(QWidget *panel);

class TPrintKeoFrame : public TBaseFrame
{
public:
    explicit TPrintKeoFrame(QWidget *parent = nullptr);

    QLabel *CaptionLabel = nullptr;
    QCheckBox *DateCheckBox = nullptr;
    QDateEdit *FDateFrom = nullptr;
    QLabel *LDateTo = nullptr;
    QDateEdit *FDateTo = nullptr;
    QCheckBox *MonthSum = nullptr;
    QCheckBox *FPrintSumCB = nullptr;
    QCheckBox *PrintPersonCB = nullptr;
    QComboBox *FReportPerson = nullptr;
    QPushButton *PrintKeoButton = nullptr;
    QPushButton *CancelButton = nullptr;
    QPushButton *IconCloseBtn = nullptr;

    void ResetFrame() override;
    void AdjustWidth() override;

    // "Od:": ticked, both dates are the user's; unticked, the year before
    // to the year after the period.
    void DateCheckBoxClick();
    // The person box (and the sum-row box) show the person combo while the person box is ticked.
    void PrintPersonCBClick();
    void PrintKeoButtonClick();

private:
    // The persons the combo was filled with.
    TPersonList m_persons;
};
