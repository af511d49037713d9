#pragma once

#include "SettingsBaseUnit.h"

#include <QDateTime>

class QPushButton;
class QTableWidget;

// One printout whose template the user may replace with his own copy.
struct TCustomReportData
{
    int index = 0;
    QString displayName;
    QString fileName; // template name + "_custom.xml"
    QString version;  // when the copy was made, empty without one
    bool present = false;
};

// The file the user chooses to copy in ("Wczytaj"); empty when he cancels.
// The program asks with a file dialog; tests answer themselves.
std::function<QString()> &CustomReportFileDialog();

// Page "Raporty indywidualne" (329): the user's copies of report templates
// in the data folder's "reports" folder, which the printouts use in place of
// the built-in ones.
class TCustomReportFrame : public TSettingsBaseFrame
{
    Q_OBJECT

public:
    explicit TCustomReportFrame(QWidget *parent = nullptr);

    void InitFrame() override;
    void ResetFrame() override;
    void CustomReportsGridClickCell(int row);
    void SaveReportClick();
    void DeleteReportBtnClick();

    const QList<TCustomReportData> &Reports() const { return m_reports; }

    QTableWidget *CustomReportsGrid = nullptr;
    QPushButton *SaveReport = nullptr;
    QPushButton *DeleteReportBtn = nullptr;

private:
    void Refresh();

    QList<TCustomReportData> m_reports;
    int m_selected = -1;
};
