/*
 * Builds the preview dialog and turns its buttons into page, zoom, search, print and export
 * actions on the TReport it holds by reference. ShowPage clamps the page number, then Render draws
 * that page into the label and UpdateControls brings the page box in line; SetZoom only renders
 * again. FindNext stores its hit before calling ShowPage, because Render reads it to paint the
 * marker. Page setup and printing share one QPrinter, so choices made in the first carry over to
 * the second. The report must outlive the dialog.
 */
#include "ReportPreview.h"

#include "AppErrors.h"
#include "ReportEngine.h"
#include "ReportRenderer.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

std::function<void(TReport &)> ReportPreviewHook;
std::function<bool(QPrinter &, QWidget *)> ReportPrintDialogHook;

void ShowReportPreview(TReport &report)
{
    // A hook replaces the dialog completely: the built-in one, with its QPrinter, is not even
    // constructed.
    if (ReportPreviewHook) {
        ReportPreviewHook(report);
        return;
    }
    TReportPreview preview(report, QApplication::activeWindow());
    preview.exec();
}

namespace {

// The screen shows a page at its real size at 96 dots per inch.
constexpr double ScreenDpi = 96.0;

// Entries of the zoom list. The number becomes the item's data, and its sign selects the action:
// above zero it is a factor for SetZoom, otherwise the zoom is worked out from the window size at
// the moment of choosing.
const struct
{
    const char *caption;
    double zoom; // 0 width, -1 whole page
} ZoomChoices[] = {
    {"50%", 0.5},  {"75%", 0.75},           {"100%", 1.0},       {"150%", 1.5},
    {"200%", 2.0}, {"Szerokość strony", 0}, {"Cała strona", -1},
};

} // namespace

TReportPreview::TReportPreview(TReport &report, QWidget *parent)
    : QDialog(parent), m_report(report), m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setWindowTitle(QStringLiteral("Podgląd wydruku"));
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    layout->addLayout(bar);
    const int buttons = report.PreviewButtons;

    auto addButton = [&](const QString &caption, const std::function<void()> &action) {
        auto *button = new QPushButton(caption, this);
        // Push buttons in a QDialog are auto-default, so without this Enter in the search box
        // would also click one of them.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, action);
        bar->addWidget(button);
        return button;
    };
    if (buttons & PreviewPrint)
        addButton(QStringLiteral("Drukuj"), [this]() { Print(); });
    // Created even when export is switched off, and only hidden below, so ExportButton() has a
    // button to return.
    m_exportButton = new QToolButton(this);
    m_exportButton->setText(QStringLiteral("Eksport"));
    m_exportButton->setPopupMode(QToolButton::InstantPopup);
    auto *exportMenu = new QMenu(m_exportButton);
    for (IReportExportFilter *filter : report.ExportFilters) {
        // The filter pointer is captured by value and used on a later click, so the filters must
        // live as long as the dialog. EAppError is caught here to keep it from travelling up
        // through Qt's event loop.
        exportMenu->addAction(filter->Description(), this, [this, filter]() {
            try {
                filter->ExportReport(m_report);
            } catch (const EAppError &e) {
                QMessageBox::warning(this, windowTitle(), e.Message());
            }
        });
    }
    m_exportButton->setMenu(exportMenu);
    m_exportButton->setVisible((buttons & PreviewExport) && !report.ExportFilters.empty());
    bar->addWidget(m_exportButton);
    if (buttons & PreviewPageSetup)
        addButton(QStringLiteral("Ustawienia strony"), [this]() { PageSetup(); });

    addButton(QStringLiteral("|<"), [this]() { ShowPage(0); })->setToolTip(QStringLiteral("Pierwsza strona"));
    addButton(QStringLiteral("<"), [this]() { ShowPage(m_page - 1); })->setToolTip(QStringLiteral("Poprzednia strona"));
    m_pageSpin = new QSpinBox(this);
    m_pageSpin->setRange(1, qMax(1, report.Prepared().PageCount()));
    connect(m_pageSpin, &QSpinBox::valueChanged, this, [this](int value) {
        // Skips the redraw when the box already shows the current page.
        if (value - 1 != m_page)
            ShowPage(value - 1);
    });
    bar->addWidget(m_pageSpin);
    m_pageLabel = new QLabel(this);
    bar->addWidget(m_pageLabel);
    addButton(QStringLiteral(">"), [this]() { ShowPage(m_page + 1); })->setToolTip(QStringLiteral("Następna strona"));
    addButton(QStringLiteral(">|"), [this]() {
        ShowPage(m_report.Prepared().PageCount() - 1);
    })->setToolTip(QStringLiteral("Ostatnia strona"));

    m_zoomCombo = new QComboBox(this);
    for (const auto &choice : ZoomChoices)
        m_zoomCombo->addItem(QString::fromUtf8(choice.caption), choice.zoom);
    // Index 2 is "100%", matching the initial m_zoom of 1.0. The handler listens to activated,
    // which fires on the user's choice only, so setting the index here does not render.
    m_zoomCombo->setCurrentIndex(2);
    connect(m_zoomCombo, &QComboBox::activated, this, [this](int index) {
        const double zoom = m_zoomCombo->itemData(index).toDouble();
        if (zoom == 0)
            ZoomToWidth();
        else if (zoom < 0)
            ZoomToPage();
        else
            SetZoom(zoom);
    });
    m_zoomCombo->setVisible(buttons & PreviewZoom);
    bar->addWidget(m_zoomCombo);
    if (buttons & PreviewZoom) {
        addButton(QStringLiteral("+"), [this]() { SetZoom(m_zoom * 1.25); })->setToolTip(QStringLiteral("Powiększ"));
        addButton(QStringLiteral("-"), [this]() { SetZoom(m_zoom / 1.25); })->setToolTip(QStringLiteral("Pomniejsz"));
    }
    m_findEdit = new QLineEdit(this);
    m_findEdit->setPlaceholderText(QStringLiteral("Szukany tekst"));
    m_findEdit->setVisible(buttons & PreviewFind);
    bar->addWidget(m_findEdit);
    if (buttons & PreviewFind) {
        auto find = [this]() {
            if (!FindNext(m_findEdit->text()))
                QMessageBox::information(this, windowTitle(),
                                         QStringLiteral("Nie znaleziono tekstu \"%1\"").arg(m_findEdit->text()));
        };
        addButton(QStringLiteral("Znajdź"), find);
        connect(m_findEdit, &QLineEdit::returnPressed, this, find);
    }
    bar->addStretch();
    addButton(QStringLiteral("Zamknij"), [this]() { accept(); });

    m_scroll = new QScrollArea(this);
    m_scroll->setAlignment(Qt::AlignCenter);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_canvas = new QLabel;
    // The scroll area takes ownership of the label, which is why it was created without a parent.
    m_scroll->setWidget(m_canvas);
    layout->addWidget(m_scroll, 1);

    if (const QScreen *screen = QApplication::primaryScreen())
        resize(screen->availableSize() * 0.8);
    else
        resize(1000, 800);
    // Has to come after all the widgets exist: it draws into m_canvas and updates m_pageSpin and
    // m_pageLabel.
    ShowPage(0);
}

// Defined here because the header only declares QPrinter, and unique_ptr needs the full type to
// delete it.
TReportPreview::~TReportPreview() = default;

void TReportPreview::ShowPage(int index)
{
    const int count = m_report.Prepared().PageCount();
    // Clamping lets the buttons pass m_page - 1 or m_page + 1 unchecked: on the first page "<"
    // gives -1, which becomes 0. An empty report also ends up at 0, so code that reads a page must
    // check PageCount() first.
    m_page = qBound(0, index, qMax(0, count - 1));
    Render();
    UpdateControls();
}

void TReportPreview::SetZoom(double zoom)
{
    // The upper limit bounds the image Render allocates: an A4 page at 8.0 is drawn at 768 dpi,
    // about 6350 by 8980 pixels or 228 MB. The lower one also catches the negative zoom a viewport
    // narrower than 20 pixels would give.
    m_zoom = qBound(0.1, zoom, 8.0);
    Render();
}

void TReportPreview::ZoomToWidth()
{
    if (m_report.Prepared().PageCount() == 0)
        return;
    const double pageWidth = m_report.Prepared().Page(m_page).width / 2540.0 * ScreenDpi;
    // Leaves 20 pixels free beside the page. An A4 page 21000 units wide is 793.7 pixels at 96
    // dpi, so a viewport of 1000 gives 980 / 793.7 = 1.23.
    SetZoom((m_scroll->viewport()->width() - 20) / pageWidth);
}

void TReportPreview::ZoomToPage()
{
    if (m_report.Prepared().PageCount() == 0)
        return;
    const TPreparedPage &page = m_report.Prepared().Page(m_page);
    const double w = page.width / 2540.0 * ScreenDpi;
    const double h = page.height / 2540.0 * ScreenDpi;
    // The smaller ratio makes both sides fit. For upright A4 in a viewport of 820 by 620 the width
    // allows 1.01 and the height 600 / 1122.5 = 0.53, so 0.53 is used.
    SetZoom(qMin((m_scroll->viewport()->width() - 20) / w, (m_scroll->viewport()->height() - 20) / h));
}

bool TReportPreview::FindNext(const QString &text)
{
    const TPreparedReport &doc = m_report.Prepared();
    if (text.isEmpty() || doc.PageCount() == 0)
        return false;
    // Without an earlier hit the search starts at the first item of the shown page; otherwise it
    // starts one item past the hit, even if the user has since turned to another page.
    int page = m_foundPage < 0 ? m_page : m_foundPage;
    int item = m_foundPage < 0 ? 0 : m_foundItem + 1;
    // Resetting item in the loop step makes only the first page start midway. After a hit at page
    // 2, item 5, the search goes on from item 6 and then from item 0 of page 3.
    for (; page < doc.PageCount(); ++page, item = 0) {
        const auto &items = doc.Page(page).items;
        for (; item < int(items.size()); ++item) {
            if (items[size_t(item)].kind == TObjectKind::Text &&
                items[size_t(item)].text.contains(text, Qt::CaseInsensitive)) {
                // Must be set before ShowPage, whose Render paints the marker from these two
                // fields.
                m_foundPage = page;
                m_foundItem = item;
                ShowPage(page);
                return true;
            }
        }
    }
    // There is no wrap to the first page. Forgetting the hit makes the next search start again
    // from the top of the page shown then.
    m_foundPage = -1;
    m_foundItem = -1;
    return false;
}

bool TReportPreview::Print()
{
    const TPreparedReport &doc = m_report.Prepared();
    if (doc.PageCount() == 0)
        return false;
    // Presets the whole report as the range before the user is asked.
    m_printer->setFromTo(1, doc.PageCount());
    // The lambda is called on the spot, and only when no hook is set, so the system dialog is not
    // created when a hook answers.
    const bool accepted = ReportPrintDialogHook ? ReportPrintDialogHook(*m_printer, this) : [this]() {
        QPrintDialog dialog(m_printer.get(), this);
        dialog.setMinMax(1, m_report.Prepared().PageCount());
        return dialog.exec() == QDialog::Accepted;
    }();
    if (!accepted)
        return false;
    const bool range = m_printer->printRange() == QPrinter::PageRange;
    // Zeros stand for the whole report: PrintPreparedReport raises the first page to 1 and reads a
    // last page of 0 as the page count.
    const int from = range ? m_printer->fromPage() : 0;
    const int to = range ? m_printer->toPage() : 0;
    QProgressDialog progress(QStringLiteral("Drukowanie..."), QStringLiteral("Przerwij"), 0, doc.PageCount(), this);
    progress.setMinimumDuration(500);
    try {
        return PrintPreparedReport(
            doc, *m_printer, from, to,
            [&progress](int done, int total) {
                // The total is the number of pages being printed, not the report's: for pages 3 to
                // 5 it is 3. Returning false from this callback makes PrintPreparedReport abort
                // the job.
                progress.setMaximum(total);
                progress.setValue(done);
                return !progress.wasCanceled();
            },
            m_printerPageSet);
    } catch (const EAppError &e) {
        QMessageBox::warning(this, windowTitle(), e.Message());
        return false;
    }
}

void TReportPreview::PageSetup()
{
    QPageSetupDialog dialog(m_printer.get(), this);
    // Once set, this stays on for the life of the dialog: later printouts keep the printer's paper
    // and scale the pages to fit it, instead of taking each page's own size.
    if (dialog.exec() == QDialog::Accepted)
        m_printerPageSet = true;
}

void TReportPreview::Render()
{
    const TPreparedReport &doc = m_report.Prepared();
    if (doc.PageCount() == 0) {
        m_canvas->setText(QStringLiteral("Raport nie zawiera żadnej strony"));
        m_canvas->adjustSize();
        return;
    }
    const TPreparedPage &page = doc.Page(m_page);
    QImage image = RenderReportPageImage(page, ScreenDpi * m_zoom);
    // The index is checked against the page's items before use, and the marker appears only while
    // the page with the hit is shown.
    if (m_foundPage == m_page && m_foundItem >= 0 && m_foundItem < int(page.items.size())) {
        QPainter painter(&image);
        const double scale = ScreenDpi * m_zoom / 2540.0;
        const QRect r = page.items[size_t(m_foundItem)].rect;
        // Painted over the finished page, so the colour is translucent (alpha 90 of 255) to leave
        // the text readable.
        painter.fillRect(QRectF(r.x() * scale, r.y() * scale, r.width() * scale, r.height() * scale),
                         QColor(255, 220, 0, 90));
    }
    m_canvas->setPixmap(QPixmap::fromImage(image));
    // The scroll area does not resize its widget, so the label has to take the size of the new
    // image for the scroll bars to match.
    m_canvas->adjustSize();
}

void TReportPreview::UpdateControls()
{
    const int count = m_report.Prepared().PageCount();
    // Narrowing the range can change the value by itself; with signals on, that would call
    // ShowPage again from inside ShowPage.
    m_pageSpin->blockSignals(true);
    m_pageSpin->setRange(1, qMax(1, count));
    m_pageSpin->setValue(m_page + 1);
    m_pageSpin->blockSignals(false);
    m_pageLabel->setText(QStringLiteral("z %1").arg(count));
}
