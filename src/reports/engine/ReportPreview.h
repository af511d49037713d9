#pragma once

#include <QDialog>
#include <QImage>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QScrollArea;
class QSpinBox;
class QToolButton;
class TReport;

// Shows a report's prepared pages: through the hook when one is set (the
// main window may place the window itself; tests look at the report), else
// in the built-in modal preview. Returns when the preview is closed.
extern std::function<void(TReport &)> ReportPreviewHook;
void ShowReportPreview(TReport &report);

// Asks for the printer and the pages before printing; the default shows the
// system's print dialog. False cancels printing.
extern std::function<bool(QPrinter &, QWidget *)> ReportPrintDialogHook;

// The modal preview: pages one at a time with print, export (the report's
// filters), zoom, find and page setup.
class TReportPreview : public QDialog
{
    Q_OBJECT

public:
    explicit TReportPreview(TReport &report, QWidget *parent = nullptr);
    ~TReportPreview() override;

    int PageIndex() const { return m_page; }
    void ShowPage(int index);
    // 1.0 is the page's real size on the screen.
    double Zoom() const { return m_zoom; }
    void SetZoom(double zoom);
    void ZoomToWidth();
    void ZoomToPage();
    // Finds the next text holding the words (ignoring case) from the one last
    // found, shows its page and marks it; false when there is none further.
    bool FindNext(const QString &text);
    // Prints through ReportPrintDialogHook; false when cancelled or empty.
    bool Print();
    void PageSetup();

    QToolButton *ExportButton() const { return m_exportButton; }
    QLabel *PageLabel() const { return m_pageLabel; }

private:
    void Render();
    void UpdateControls();

    TReport &m_report;
    std::unique_ptr<QPrinter> m_printer;
    bool m_printerPageSet = false;
    int m_page = 0;
    double m_zoom = 1.0;
    int m_foundPage = -1;
    int m_foundItem = -1;
    QScrollArea *m_scroll = nullptr;
    QLabel *m_canvas = nullptr;
    QLabel *m_pageLabel = nullptr;
    QSpinBox *m_pageSpin = nullptr;
    QComboBox *m_zoomCombo = nullptr;
    QLineEdit *m_findEdit = nullptr;
    QToolButton *m_exportButton = nullptr;
};
