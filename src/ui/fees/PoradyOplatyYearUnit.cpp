/*
 * Shows one year's fee rates on eight tabbed pages of read-only grids. The constructor builds the
 * empty pages; ResetFrame shows the tabs that belong to the scope, looks up the period of the year
 * and opens a page, and a page is filled from the database when it is first opened. The m_loaded
 * marks prevent a second fill, so they have to be cleared before a reset for another year or
 * scope. The helpers at the top build grids and rows, draw cell texts with subscripts and
 * superscripts, and choose the note shown above the water and wastewater grids.
 */
#include "PoradyOplatyYearUnit.h"

#include "BeanGridModel.h"
#include "BeansDictionaries.h"
#include "BeansFees.h"
#include "DataDao.h"
#include "DataUnit.h"
#include "ServicesDao.h"

#include <QAbstractTextDocumentLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextDocument>
#include <QVBoxLayout>

// Returns the text for the note above a water page, or an empty string when there is nothing to
// say, which hides the note. With rates present, years from 2018 on get a remark on the charges
// the program does not count; without rates the text says why the year has none. For example,
// intake in 2020 with rates explains the fixed charge, while 2015 without rates says that the
// rates start in 2017.
QString WaterRatesNote(int year, TWaterRatesPage page, bool anyRate)
{
    if (anyRate) {
        if (year < 2018)
            return {};
        const QString variable = QStringLiteral("Stawki opłaty zmiennej za usługi wodne. ");
        if (page == TWaterRatesPage::Intake)
            return variable + QStringLiteral("Opłaty stałej za pobór wód (zł na dobę za 1 m³/s maksymalnego poboru "
                                             "określonego w pozwoleniu wodnoprawnym lub zintegrowanym) program nie "
                                             "liczy.");
        if (page == TWaterRatesPage::Wastewater)
            return variable +
                   QStringLiteral("Opłaty stałej za wprowadzanie ścieków (zł na dobę za 1 m³/s maksymalnej ilości "
                                  "ścieków określonej w pozwoleniu) program nie liczy.") +
                   (year >= 2024 ? QStringLiteral(" Współczynników zasolenia sumy chlorków i siarczanów (od 2024 r.) "
                                                  "program nie stosuje.")
                                 : QString());
        // Rainwater pages that have rates need no remark.
        return {};
    }
    // The order of these tests matters: years before 2017 are answered here for all three pages,
    // then rainwater from 2019 on gets its own reason, and what is left, such as rainwater in 2018
    // without a rate, gets the general sentence.
    if (year < 2017)
        return QStringLiteral("Program nie ma stawek opłat na rok %1: nie znaleziono ich publicznej tabeli "
                              "(stawki są od roku 2017).")
            .arg(year);
    if (year >= 2019 && page == TWaterRatesPage::Rainwater)
        return QStringLiteral("Od 2018 r. opłata za odprowadzanie wód opadowych lub roztopowych jest opłatą za usługi "
                              "wodne liczoną od ilości odprowadzonych wód (m³), a nie od powierzchni terenu; program "
                              "liczy tę opłatę tylko od powierzchni, więc nie ma jej stawek na rok %1.")
            .arg(year);
    return QStringLiteral("Program nie ma stawek tych opłat na rok %1.").arg(year);
}

// Escapes the whole text first and then turns back just the plain sub and sup tags. So
// "BZT<sub>5</sub>" keeps its subscript, while "a < b" stays literal text and any other tag is
// shown as typed instead of being interpreted. A tag with attributes is not restored either,
// because the replacement looks for the exact form.
QString RatesCellHtml(const QString &text)
{
    QString html = text.toHtmlEscaped();
    for (const char *tag : {"sub", "sup"})
        html.replace(QStringLiteral("&lt;%1&gt;").arg(QLatin1StringView(tag)),
                     QStringLiteral("<%1>").arg(QLatin1StringView(tag)))
            .replace(QStringLiteral("&lt;/%1&gt;").arg(QLatin1StringView(tag)),
                     QStringLiteral("</%1>").arg(QLatin1StringView(tag)));
    return html;
}

namespace {

const QString kNoRateText = QStringLiteral("brak stawki");
// The role holds the plain number next to the formatted text, since the text itself cannot be
// compared as a number.
constexpr int kRateRole = Qt::UserRole + 1; // the number a rate cell sorts by

// Cell texts with <sub> and <sup>, word-wrapped in their column.
class TRatesTextDelegate : public QStyledItemDelegate
{
public:
    explicit TRatesTextDelegate(QTableWidget *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    // Draws in two passes: the style paints the cell without its text, then a text document paints
    // the text over it. The standard drawing would show the tags as characters.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        const QString html = item.text;
        // With the text emptied the style still draws the background, the selection and the focus;
        // left in, the raw text would appear under the formatted one.
        item.text.clear();
        item.widget->style()->drawControl(QStyle::CE_ItemViewItem, &item, painter, item.widget);
        QTextDocument document;
        Prepare(document, html, option.rect.width(), index);
        // Centres the text vertically: in a row 40 high a text 24 high starts 8 below the top. The
        // limit of 0 keeps the beginning visible when the text is taller than its row.
        const qreal top = option.rect.top() + std::max(0.0, (option.rect.height() - document.size().height()) / 2);
        // The painter is shared by the cells of the view, so the shift of its origin must be
        // undone after drawing.
        painter->save();
        painter->translate(option.rect.left(), top);
        QAbstractTextDocumentLayout::PaintContext context;
        context.palette = item.palette;
        // The document knows nothing of the selection, so the colour for selected text is passed
        // to it here.
        if (item.state & QStyle::State_Selected)
            context.palette.setColor(QPalette::Text, item.palette.color(QPalette::HighlightedText));
        document.documentLayout()->draw(painter, context);
        painter->restore();
    }

    // Wraps the text at the present column width, as paint does, and returns the height this
    // takes. resizeRowsToContents relies on it, so long descriptions get rows of several lines.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QTextDocument document;
        Prepare(document, index.data().toString(), m_grid->columnWidth(index.column()), index);
        return {m_grid->columnWidth(index.column()), int(document.size().height()) + 2};
    }

private:
    // Lays out the text for both paint and sizeHint. Font, margin and width must be the same in
    // the two, or the measured row height would not fit the text drawn in it.
    void Prepare(QTextDocument &document, const QString &html, int width, const QModelIndex &index) const
    {
        document.setDefaultFont(m_grid->font());
        document.setDocumentMargin(3);
        // Only the horizontal part of the alignment is used here; paint takes care of the vertical
        // position.
        const int alignment = index.data(Qt::TextAlignmentRole).toInt();
        const QString align = (alignment & Qt::AlignRight)     ? QStringLiteral("right")
                              : (alignment & Qt::AlignHCenter) ? QStringLiteral("center")
                                                               : QStringLiteral("left");
        document.setHtml(QStringLiteral("<div align=\"%1\">%2</div>").arg(align, RatesCellHtml(html)));
        document.setTextWidth(width);
    }

    QTableWidget *m_grid;
};

// A cell that sorts by its number when it has one, else by its text, case ignored.
class TRatesItem : public QTableWidgetItem
{
public:
    using QTableWidgetItem::QTableWidgetItem;
    // Numbers are compared when at least one of the cells has one. A cell without a number then
    // counts as 0, so "brak stawki" comes before the positive rates in ascending order. Compared
    // as text, 10 would come before 9.
    bool operator<(const QTableWidgetItem &other) const override
    {
        const QVariant a = data(kRateRole), b = other.data(kRateRole);
        if (a.isValid() || b.isValid())
            return a.toDouble() < b.toDouble();
        return QString::compare(text(), other.text(), Qt::CaseInsensitive) < 0;
    }
};

// A missing rate and a rate of zero are different things: the first gives "brak stawki", the
// second a formatted 0.
QString RateText(const std::optional<double> &rate, int decimals)
{
    return rate ? FormatGridNumber(*rate, decimals) : kNoRateText;
}

// A grid of the page: its titles (the last one the hidden id) and widths.
QTableWidget *NewRatesGrid(QWidget *page, const QString &name, const QStringList &titles, const QList<int> &widths)
{
    // There is one title more than there are widths, because the hidden id column at the end needs
    // no width. Both lists follow the same column order.
    auto *grid = new QTableWidget(0, int(titles.size()), page);
    grid->setObjectName(name);
    grid->setHorizontalHeaderLabels(titles);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    grid->horizontalHeader()->setMinimumHeight(40);
    grid->setWordWrap(true);
    // The delegate gets the grid as its parent and is deleted with it; setItemDelegate alone does
    // not take ownership.
    grid->setItemDelegate(new TRatesTextDelegate(grid));
    for (int column = 0; column < widths.size(); ++column)
        grid->setColumnWidth(column, widths[column]);
    grid->setColumnHidden(int(titles.size()) - 1, true);
    // The grid may not grow wider than its columns. For the vehicle page the widths add up to 736,
    // with 4 more for the edges and then the width of the scroll bar.
    int width = 4;
    for (int w : widths)
        width += w;
    grid->setMaximumWidth(width + grid->verticalScrollBar()->sizeHint().width());
    return grid;
}

// A page with its centred caption.
// The note above a page's grid that says why the year has no rate; hidden
// until a year lacks them all.
QLabel *NewNoRatesNote(QWidget *page, const QString &name)
{
    auto *note = new QLabel(page);
    note->setObjectName(name);
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral("color: #a04000;"));
    note->hide();
    return note;
}

// Adds a page at the end of the pager and returns it, with its layout handed back through the
// reference so that the caller can put grids and notes below the caption. The position of the call
// decides the tab index.
QWidget *NewRatesPage(QTabWidget *pager, const QString &name, const QString &tab, const QString &caption,
                      QVBoxLayout *&layout)
{
    auto *page = new QWidget;
    page->setObjectName(name);
    layout = new QVBoxLayout(page);
    layout->setContentsMargins(6, 6, 6, 6);
    auto *label = new QLabel(caption, page);
    label->setObjectName(name + QStringLiteral("Caption"));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    layout->addWidget(label);
    pager->addTab(page, tab);
    return page;
}

// Fills a row: the texts of its columns (the last is the hidden id); rate columns right-aligned.
void SetRatesRow(QTableWidget *grid, int row, const QStringList &texts, const QList<int> &rightColumns = {},
                 const std::optional<double> &sortRate = std::nullopt)
{
    // The grid takes ownership of the items and deletes those they replace, so a row can be filled
    // again for another year. The row must already exist, which is why the callers set the row
    // count first.
    for (int column = 0; column < texts.size(); ++column) {
        auto *item = new TRatesItem(texts[column]);
        item->setTextAlignment(column == 0                     ? Qt::AlignCenter
                               : rightColumns.contains(column) ? (Qt::AlignRight | Qt::AlignVCenter)
                                                               : (Qt::AlignLeft | Qt::AlignVCenter));
        // The number for sorting goes to the right-aligned columns alone; a row without a rate
        // gets none and keeps just its text.
        if (rightColumns.contains(column) && sortRate)
            item->setData(kRateRole, *sortRate);
        grid->setItem(row, column, item);
    }
}

// Has to run after the rows are filled, as the heights are measured from the texts then in the
// grid.
void FinishGrid(QTableWidget *grid)
{
    grid->resizeRowsToContents();
    grid->clearSelection();
}

} // namespace

// Builds the pages without any data. The order in which they are added must match the pg
// constants, because ResetFrame and FillPage use the tab index as the page number; a new page put
// in between would shift the ones after it.
TPoradyOplatyYearFrame::TPoradyOplatyYearFrame()
{
    PoradyOplatyYearPager = new QTabWidget(MainPanel);
    PoradyOplatyYearPager->setObjectName(QStringLiteral("PoradyOplatyYearPager"));
    SetTag(PoradyOplatyYearPager, 1);
    auto *layout = new QVBoxLayout(MainPanel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PoradyOplatyYearPager);
    m_switching = true;

    QVBoxLayout *box = nullptr;
    QWidget *page = NewRatesPage(PoradyOplatyYearPager, QStringLiteral("MobilePage"), QStringLiteral("Pojazdy"),
                                 QStringLiteral("Opłaty za spalanie paliw w silnikach spalinowych"), box);
    MobileGrid = NewRatesGrid(page, QStringLiteral("MobileGrid"),
                              {QStringLiteral("Lp."), QStringLiteral("Silnik"), QStringLiteral("Paliwo"),
                               QStringLiteral("Stawka [zł]"), QStringLiteral("Jednostka"), QString()},
                              {40, 385, 160, 87, 64});
    box->addWidget(MobileGrid, 1);
    LMobileAnnotationExplanation = new QLabel(
        QStringLiteral("** EURO 1, EURO 2, EURO 3, EURO 4 i EURO 5 - oznaczają europejskie normy emisji spalin z "
                       "silników pojazdów samochodowych (samochodów osobowych, samochodów ciężarowych i "
                       "autobusów).\r*** Etap I, etap II i etap IIIA - oznaczają europejskie normy emisji spalin z "
                       "silników maszyn i urządzeń, pojazdów wolnobieżnych, ciągników rolniczych, pojazdów szynowych "
                       "i jednostek pływających."),
        page);
    LMobileAnnotationExplanation->setObjectName(QStringLiteral("LMobileAnnotationExplanation"));
    LMobileAnnotationExplanation->setWordWrap(true);
    QFont bold = LMobileAnnotationExplanation->font();
    bold.setBold(true);
    LMobileAnnotationExplanation->setFont(bold);
    box->addWidget(LMobileAnnotationExplanation);

    page = NewRatesPage(PoradyOplatyYearPager, QStringLiteral("CauldronPage"), QStringLiteral("Kotły (ryczałt)"),
                        QStringLiteral("Lista opłat za paliwo do kotłów"), box);
    CauldronGrid = NewRatesGrid(page, QStringLiteral("CauldronGrid"),
                                {QStringLiteral("Lp."), QStringLiteral("Rodzaj kotła"), QStringLiteral("Stawka [zł]"),
                                 QStringLiteral("Jednostka"), QString()},
                                {40, 544, 87, 65});
    box->addWidget(CauldronGrid, 1);

    page =
        NewRatesPage(PoradyOplatyYearPager, QStringLiteral("EmissionTechPage"), QStringLiteral("Emisja technologiczna"),
                     QStringLiteral("Opłaty za emisję technologiczną"), box);
    EmissionTechGrid = NewRatesGrid(page, QStringLiteral("EmissionTechGrid"),
                                    {QStringLiteral("Lp."), QStringLiteral("Substancja"), QStringLiteral("Kod"),
                                     QStringLiteral("Stawka [zł]"), QStringLiteral("Jednostka"), QString()},
                                    {40, 500, 40, 81, 75});
    {
        // The filter row: a text each column's cells must contain.
        auto *filter = new QWidget(page);
        filter->setObjectName(QStringLiteral("EmissionTechGridFilter"));
        auto *row = new QHBoxLayout(filter);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        // Skips the width of the "Lp." column, which has no filter, so that the fields stand over
        // the columns they filter.
        row->addSpacing(41);
        for (int column = 1; column <= 4; ++column) {
            auto *edit = new QLineEdit(filter);
            edit->setObjectName(QStringLiteral("EmissionTechFilter%1").arg(column));
            edit->setFixedWidth(EmissionTechGrid->columnWidth(column));
            connect(edit, &QLineEdit::textChanged, this, [this] { ApplyEmissionTechFilter(); });
            row->addWidget(edit);
            // The fields are kept in column order from 0, so the field of column c is found at c -
            // 1.
            EmissionTechGridFilter << edit;
        }
        row->addStretch();
        box->addWidget(filter);
    }
    box->addWidget(EmissionTechGrid, 1);
    EmissionTechGrid->horizontalHeader()->setSectionsClickable(true);
    // Header clicks go to a handler of our own and not to the built-in sorting of the grid,
    // because the row numbers have to be written again after a sort and a filter in use blocks it.
    connect(EmissionTechGrid->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { SortEmissionTech(column); });

    page = NewRatesPage(PoradyOplatyYearPager, QStringLiteral("FuelHandlingPage"), QStringLiteral("Przeładunek benzyn"),
                        QStringLiteral("Opłaty ze przeładunek benzyn"), box);
    FuelHandlingGrid = NewRatesGrid(page, QStringLiteral("FuelHandlingGrid"),
                                    {QStringLiteral("Lp."), QStringLiteral("Rodzaj operacji technicznej"),
                                     QStringLiteral("Stawka [zł]"), QStringLiteral("Jednostka"), QString()},
                                    {40, 541, 87, 85});
    box->addWidget(FuelHandlingGrid, 1);

    page = NewRatesPage(PoradyOplatyYearPager, QStringLiteral("PoultryPage"), QStringLiteral("Chów lub hodowla drobiu"),
                        QStringLiteral("Lista opłat za chów lub hodowle drobiu"), box);
    PoultryGrid = NewRatesGrid(page, QStringLiteral("PoultryGrid"),
                               {QStringLiteral("Lp."), QStringLiteral("Rodzaj chowu lub hodowli"),
                                QStringLiteral("Stawka za 100\nstanowisk [zł]"), QString()},
                               {40, 606, 107});
    box->addWidget(PoultryGrid, 1);

    page = NewRatesPage(PoradyOplatyYearPager, QStringLiteral("WaterPage"), QStringLiteral("Pobór wód"),
                        QStringLiteral("Lista opłat za pobór wody podziemnej"), box);
    const QStringList waterTitles = {QStringLiteral("Lp."), QStringLiteral("Kod"), QStringLiteral("Pobór na cele:"),
                                     QStringLiteral("Stawka [zł/m³]"), QString()};
    WaterGrid1 = NewRatesGrid(page, QStringLiteral("WaterGrid1"), waterTitles, {40, 40, 567, 106});
    WaterNoRatesNote = NewNoRatesNote(page, QStringLiteral("WaterNoRatesNote"));
    // The place in the layout, not the order of creation, puts the note above the grid.
    box->addWidget(WaterNoRatesNote);
    // The stretch factors 3 and 2 follow the number of rows: three purposes for ground water here,
    // two for surface water below.
    box->addWidget(WaterGrid1, 3);
    auto *caption2 = new QLabel(QStringLiteral("Lista opłat za pobór wody powierzchniowej śródlądowej"), page);
    caption2->setObjectName(QStringLiteral("WaterCaption2"));
    caption2->setAlignment(Qt::AlignCenter);
    caption2->setFont(bold);
    box->addWidget(caption2);
    WaterGrid2 = NewRatesGrid(page, QStringLiteral("WaterGrid2"), waterTitles, {40, 40, 567, 106});
    box->addWidget(WaterGrid2, 2);

    page = NewRatesPage(PoradyOplatyYearPager, QStringLiteral("SludgePage"), QStringLiteral("Zrzut ścieków"),
                        QStringLiteral("Lista opłat za wprowadzanie substancji ze ściekami do wód lub do ziemi"), box);
    SludgeGrid =
        NewRatesGrid(page, QStringLiteral("SludgeGrid"),
                     {QStringLiteral("Lp."), QStringLiteral("Substancja"), QStringLiteral("Stawka [zł/kg]"), QString()},
                     {40, 607, 106});
    SludgeNoRatesNote = NewNoRatesNote(page, QStringLiteral("SludgeNoRatesNote"));
    box->addWidget(SludgeNoRatesNote);
    box->addWidget(SludgeGrid, 1);

    page =
        NewRatesPage(PoradyOplatyYearPager, QStringLiteral("RainwaterPage"), QStringLiteral("Wody opadowe"),
                     QStringLiteral("Lista opłat za wprowadzane do wód lub do ziemi wody opadowe lub roztopowe"), box);
    RainwaterGrid = NewRatesGrid(
        page, QStringLiteral("RainwaterGrid"),
        {QStringLiteral("Lp."), QStringLiteral("Rodzaj powierzchni"), QStringLiteral("Stawka [zł/m²]"), QString()},
        {40, 605, 108});
    RainwaterNoRatesNote = NewNoRatesNote(page, QStringLiteral("RainwaterNoRatesNote"));
    box->addWidget(RainwaterNoRatesNote);
    box->addWidget(RainwaterGrid, 1);

    m_switching = false;
    // Connected after the pages are in place, so adding them loads nothing. The handler also stays
    // quiet while ResetFrame rearranges the tabs.
    connect(PoradyOplatyYearPager, &QTabWidget::currentChanged, this, [this] {
        if (!m_switching && Initialized)
            PoradyOplatyYearPagerChange();
    });
    resize(860, 560);
}

// Makes each page read its rates again when it is next opened. It does not touch the grids, so a
// ResetFrame or a change of tab must follow before new rates appear.
void TPoradyOplatyYearFrame::ClearLoadedPages()
{
    std::fill(std::begin(m_loaded), std::end(m_loaded), false);
}

// Prepares the frame for the year and scope set before the call. Scope 0 shows the tabs from
// vehicles to poultry, 1 just the water intake, and any other value wastewater and rainwater.
void TPoradyOplatyYearFrame::ResetFrame()
{
    TBaseFrame::ResetFrame();
    // Hiding the current tab makes the pager move to another one and signal it. Unmuted, that
    // would fill a page with the rates of the old period and overwrite m_lastPage, which is needed
    // below.
    m_switching = true;
    for (int page = pgMobile; page <= pgRainwater; ++page)
        PoradyOplatyYearPager->setTabVisible(page, m_scope == 0   ? page <= pgPoultry
                                                   : m_scope == 1 ? page == pgWater
                                                                  : page >= pgSludge);
    // The fill routines read m_period, so it has to be set before any page is opened.
    m_period = ConnectedDao().GetPeriodByName(m_year);
    int page = PoradyOplatyYearPager->currentIndex();
    // Returns to the page used last if it belongs to the scope, else to the first one of the
    // scope. After the rainwater page, for example, scope 2 opens rainwater again, while scope 0
    // opens the vehicles.
    if (m_scope == 0)
        page = m_lastPage <= pgPoultry ? m_lastPage : pgMobile;
    else if (m_scope == 1)
        page = pgWater;
    else if (m_scope == 2)
        page = m_lastPage == pgSludge || m_lastPage == pgRainwater ? m_lastPage : pgSludge;
    PoradyOplatyYearPager->setCurrentIndex(page);
    m_switching = false;
    // Called directly, as the signal was muted and would not come anyway if the page had not
    // changed.
    PoradyOplatyYearPagerChange();
}

// Opens the current page: remembers it for the next reset and fills it if that has not been done
// since the marks were cleared. Going back to a filled page costs no database read.
void TPoradyOplatyYearFrame::PoradyOplatyYearPagerChange()
{
    const int page = PoradyOplatyYearPager->currentIndex();
    // The index is -1 when the pager has no current page; it must not reach the m_loaded array.
    if (page < 0)
        return;
    m_lastPage = page;
    // The water scope has one page: no tab row.
    PoradyOplatyYearPager->tabBar()->setVisible(page != pgWater);
    if (!m_loaded[page])
        FillPage(page);
    m_loaded[page] = true;
}

// Passes the page number to its fill routine; an unknown number does nothing. A page added to the
// pager needs a case here, or it stays empty.
void TPoradyOplatyYearFrame::FillPage(int page)
{
    switch (page) {
    case pgMobile:
        FillMobile();
        break;
    case pgCauldron:
        FillCauldron();
        break;
    case pgEmissionTech:
        FillEmissionTech();
        break;
    case pgFuelHandling:
        FillFuelHandling();
        break;
    case pgPoultry:
        FillPoultry();
        break;
    case pgWater:
        FillWater();
        break;
    case pgSludge:
        FillSludge();
        break;
    case pgRainwater:
        FillRainwater();
        break;
    default:
        break;
    }
}

// Lists one row per engine and fuel, then joins neighbouring rows of the same engine. The rows are
// filled completely first, because the joining compares the texts already in the grid.
void TPoradyOplatyYearFrame::FillMobile()
{
    TMobileFuelFeeList rates;
    ConnectedDao().GetMobileFuelFeeList(m_period, rates);
    QTableWidget *grid = MobileGrid;
    // Spans outlive a change of the row count, so those of the previous year would cover wrong
    // rows.
    grid->clearSpans();
    grid->setRowCount(int(rates.size()));
    for (int row = 0; row < int(rates.size()); ++row) {
        const TMobileFuelFee &rate = *rates[std::size_t(row)];
        const QString engine = rate.engine ? rate.engine->long_desc + rate.engine->annotation : QString();
        SetRatesRow(grid, row,
                    {rate.engine ? rate.engine->number : QString(), engine,
                     rate.fuel ? rate.fuel->description : QString(), FormatGridNumber(rate.fee, 2),
                     QStringLiteral("Mg"), QString::number(row + 1)},
                    {3}, rate.fee);
    }
    // An engine with several fuels shows its number and description once, and
    // the rows of one engine share a shade.
    const QColor shades[2] = {palette().color(QPalette::Base), palette().color(QPalette::AlternateBase)};
    int shade = 0;
    // Each turn handles one run of rows with equal number and description. If rows 0 to 2 are one
    // engine and row 3 another, end stops at 3, columns 0 and 1 get a span of three rows, and the
    // next turn starts at 3. Equal engines that are not next to each other are not joined.
    for (int row = 0; row < grid->rowCount();) {
        int end = row + 1;
        while (end < grid->rowCount() && grid->item(end, 0)->text() == grid->item(row, 0)->text() &&
               grid->item(end, 1)->text() == grid->item(row, 1)->text())
            ++end;
        // A run of a single row needs no span.
        if (end - row > 1) {
            grid->setSpan(row, 0, end - row, 1);
            grid->setSpan(row, 1, end - row, 1);
        }
        for (int r = row; r < end; ++r)
            grid->item(r, 1)->setBackground(shades[shade]);
        // Swaps between 0 and 1, so neighbouring engines differ in shade however many fuels they
        // have.
        shade = 1 - shade;
        row = end;
    }
    FinishGrid(grid);
}

void TPoradyOplatyYearFrame::FillCauldron()
{
    TCauldronKindFeeList rates;
    ConnectedDao().GetCauldronKindFeeList(m_period, rates);
    CauldronGrid->setRowCount(int(rates.size()));
    for (int row = 0; row < int(rates.size()); ++row) {
        const TCauldronKindFee &rate = *rates[std::size_t(row)];
        // A rate without a boiler kind still gets its row, with an empty name, the cubic metre
        // unit and the id 0. The tags in the unit are drawn as superscripts by the delegate.
        SetRatesRow(CauldronGrid, row,
                    {QString::number(row + 1), rate.kind ? rate.kind->short_desc : QString(),
                     FormatGridNumber(rate.fee, 2),
                     rate.kind && rate.kind->mg ? QStringLiteral("Mg") : QStringLiteral("10<sup>6</sup>m<sup>3</sup>"),
                     QString::number(rate.kind ? rate.kind->Id : 0)},
                    {2}, rate.fee);
    }
    FinishGrid(CauldronGrid);
}

// Fills the page in a fixed order: rows, sorting, numbers, filter, heights. The numbers depend on
// the sorted order, so the first column stays empty until the sort is done.
void TPoradyOplatyYearFrame::FillEmissionTech()
{
    ReloadCachedList(clkAirSubstances);
    TTechFeeList rates;
    ConnectedDao().GetTechFeeList(m_period, rates);
    QTableWidget *grid = EmissionTechGrid;
    grid->setRowCount(int(rates.size()));
    for (int row = 0; row < int(rates.size()); ++row) {
        const TTechFee &rate = *rates[std::size_t(row)];
        const TFeeSubstance *substance = rate.substance.get();
        SetRatesRow(grid, row,
                    {QString(), substance ? substance->description.text() : QString(),
                     substance ? substance->code.text() : QString(), FormatGridNumber(rate.fee, 2),
                     substance && substance->mg ? QStringLiteral("Mg") : QStringLiteral("kg"),
                     QString::number(substance ? substance->Id : 0)},
                    {3}, rate.fee);
    }
    // The column and direction chosen earlier are kept when another year is loaded, and so are the
    // filter texts applied below.
    grid->sortItems(m_sortColumn, m_sortAscending ? Qt::AscendingOrder : Qt::DescendingOrder);
    NumberEmissionTechRows();
    ApplyEmissionTechFilter();
    FinishGrid(grid);
}

// Sorts by the clicked column and turns the direction round on a second click. Clicking the rate
// column twice gives ascending and then descending if another column was sorted before; a
// different column starts ascending again.
void TPoradyOplatyYearFrame::SortEmissionTech(int column)
{
    const bool filtered = std::any_of(EmissionTechGridFilter.begin(), EmissionTechGridFilter.end(),
                                      [](const QLineEdit *edit) { return !edit->text().trimmed().isEmpty(); });
    // The number column and the hidden id cannot be sorted by, and while any filter field holds
    // text a click changes nothing.
    if (column < 1 || column > 4 || filtered)
        return;
    m_sortAscending = column == m_sortColumn ? !m_sortAscending : true;
    m_sortColumn = column;
    QTableWidget *grid = EmissionTechGrid;
    // Remembers the selected substance by the id in hidden column 5, since its row number may
    // change with the sort. With no current row the value is -1.
    const int selected = grid->currentRow() >= 0 && grid->item(grid->currentRow(), 5)
                             ? grid->item(grid->currentRow(), 5)->text().toInt()
                             : -1;
    grid->sortItems(column, m_sortAscending ? Qt::AscendingOrder : Qt::DescendingOrder);
    NumberEmissionTechRows();
    for (int row = 0; row < grid->rowCount(); ++row)
        if (grid->item(row, 5)->text().toInt() == selected)
            grid->selectRow(row);
}

// Numbers the rows from 1 in their present order, hidden ones included. A filter therefore leaves
// gaps: the seventh substance keeps its 7 even when the six before it are hidden.
void TPoradyOplatyYearFrame::NumberEmissionTechRows()
{
    for (int row = 0; row < EmissionTechGrid->rowCount(); ++row)
        EmissionTechGrid->item(row, 0)->setText(QString::number(row + 1));
}

// Shows the rows that contain the text of every filled field, case ignored; an empty field lets
// everything through. With "kg" in the fourth field and the others empty, just the substances
// charged per kilogram stay. Rows are hidden and not removed, so clearing the fields brings them
// back.
void TPoradyOplatyYearFrame::ApplyEmissionTechFilter()
{
    QTableWidget *grid = EmissionTechGrid;
    for (int row = 0; row < grid->rowCount(); ++row) {
        bool shown = true;
        // The loop ends at the first column that does not match, as one miss is enough to hide the
        // row.
        for (int column = 1; column <= 4 && shown; ++column) {
            const QString wanted = EmissionTechGridFilter[column - 1]->text().trimmed();
            shown = wanted.isEmpty() || grid->item(row, column)->text().contains(wanted, Qt::CaseInsensitive);
        }
        grid->setRowHidden(row, !shown);
    }
}

void TPoradyOplatyYearFrame::FillFuelHandling()
{
    TFeeFuelHandlingKindList kinds;
    ConnectedDao().GetFeeFuelHandlingKindList(kinds);
    TFeeFuelHandlingFeesList rates;
    ConnectedDao().GetFeeFuelHandlingFeesList(m_period, rates);
    FuelHandlingGrid->setRowCount(int(rates.size()));
    for (int row = 0; row < int(rates.size()); ++row) {
        const TFeeFuelHandlingFees &rate = *rates[std::size_t(row)];
        // The unit is the same for all operations here, so it is written as a constant and not
        // taken from the kind.
        SetRatesRow(FuelHandlingGrid, row,
                    {QString::number(row + 1), rate.kind ? rate.kind->description.text() : QString(),
                     FormatGridNumber(rate.fee, 2), QStringLiteral("Mg"),
                     QString::number(rate.kind ? rate.kind->Id : 0)},
                    {2}, rate.fee);
    }
    FinishGrid(FuelHandlingGrid);
}

// Lists the kinds with their rates for the period. A kind without a rate is not left out: RateText
// writes "brak stawki" in its row, and the empty optional leaves the cell without a number.
void TPoradyOplatyYearFrame::FillPoultry()
{
    QList<TFeeRateRow> rates;
    ConnectedDao().GetPoultryKindRates(*m_period, rates);
    PoultryGrid->setRowCount(int(rates.size()));
    for (int row = 0; row < int(rates.size()); ++row)
        SetRatesRow(
            PoultryGrid, row,
            {QString::number(row + 1), rates[row].name, RateText(rates[row].fee, 2), QString::number(rates[row].id)},
            {2}, rates[row].fee);
    FinishGrid(PoultryGrid);
}

// Fills two grids from fixed lists of purposes, one for ground water and one for surface water.
// The position in a list is also the number of the use passed to GetWaterFee, so the texts must
// not be reordered. The same number differs between the lists: 1 means production for ground water
// but other purposes for surface water.
void TPoradyOplatyYearFrame::FillWater()
{
    const QString people =
        QStringLiteral("Zaopatrzenie ludności w wodę przeznaczoną do spożycia lub na cele socjalno-bytowe");
    const QString other = QStringLiteral("Inne cele");
    const QStringList ground = {
        people,
        QStringLiteral("Produkcja, w której woda wchodzi w skład albo bezpośredni kontakt z produktami "
                       "żywnościowymi lub farmaceutycznymi lub na cele konfekcjonowania"),
        other};
    const QStringList surface = {people, other};
    bool anyRate = false;
    // Shared by both grids; anyRate is captured by reference, so one rate found in either of them
    // counts for the page.
    const auto fill = [this, &anyRate](QTableWidget *grid, int sourceType, const QStringList &purposes) {
        grid->setRowCount(int(purposes.size()));
        for (int use = 0; use < purposes.size(); ++use) {
            const std::optional<double> rate = ConnectedDao().GetWaterFee(sourceType, use, *m_period);
            anyRate = anyRate || rate.has_value();
            // The code letter comes from the position: 0 gives a, 1 gives b and 2 gives c.
            SetRatesRow(grid, use,
                        {QString::number(use + 1), QString(QChar(u'a' + use)), purposes[use], RateText(rate, 3),
                         QString::number(use + 1)},
                        {3}, rate);
        }
        FinishGrid(grid);
    };
    fill(WaterGrid1, 0, ground);
    fill(WaterGrid2, 1, surface);
    // Comes after both grids, when it is known whether the year has any rate for water intake.
    ShowNoRatesNote(WaterNoRatesNote, TWaterRatesPage::Intake, anyRate);
}

// Sets the note for the year of the period and hides it when the text is empty. Despite its name
// it also runs when rates exist, because from 2018 on the water intake and wastewater pages carry
// a remark then.
void TPoradyOplatyYearFrame::ShowNoRatesNote(QLabel *note, TWaterRatesPage page, bool anyRate)
{
    note->setText(WaterRatesNote(PeriodYear(*m_period), page, anyRate));
    note->setVisible(!note->text().isEmpty());
}

// Shows a fixed list of seven substances or groups, whatever the year, and looks up the rate of
// each one. A row without a rate stays in the grid with "brak stawki".
void TPoradyOplatyYearFrame::FillSludge()
{
    // One line of the grid: its text with tags, the number and the flag that together select the
    // rate, and the decimals to show.
    struct TSludgeRow
    {
        const char16_t *text;
        int substance;
        bool other;
        int decimals;
    };
    // The sum of chlorides and sulphates stands here twice under one number. The flag other picks
    // the separate rate for the Gdańsk region, shown with four decimals where the other rows have
    // three.
    static const TSludgeRow rows[] = {
        {u"Pięciodobowe biochemiczne zapotrzebowanie tlenu (BZT<sub>5</sub>)", 93850, false, 3},
        {u"Chemiczne zapotrzebowanie tlenu oznaczanego metodą dwuchromianową (ChZT<sub>Cr</sub>)", 93851, false, 3},
        {u"Zawiesina ogólna", 93852, false, 3},
        {u"Suma chlorków i siarczanów (Cl+SO<sub>4</sub>)", 93853, false, 3},
        {u"Suma chlorków i siarczanów (Cl+SO<sub>4</sub>) dla obszaru działania Regionalnego Zarządu Gospodarki "
         u"Wodnej w Gdańsku",
         93853, true, 4},
        {u"Fenole lotne", 93854, false, 3},
        {u"Heksachlorocykloheksan (HCH), tetrachlorometan (czterochlorek węgla — CCl<sub>4</sub>), pentachlorofenol "
         u"(PCP), aldryny, dieldryny, endryny, izodryny, heksachlorobenzen (HCB), heksachlorobutadien (HCBD), "
         u"trichlorometan (chloroform — CHCl<sub>3</sub>),1,2-dichloroetan (EDC), trichloroetylen (TRI), "
         u"tetrachloroetylen (nadchloroetylen — PER),trichlorobenzen (TCB), rtęć, kadm, cynk, miedź, nikiel, chrom, "
         u"ołów, arsen, wanad i srebro",
         93855, false, 3},
    };
    SludgeGrid->setRowCount(int(std::size(rows)));
    bool anyRate = false;
    for (int row = 0; row < int(std::size(rows)); ++row) {
        const TSludgeRow &line = rows[row];
        const std::optional<double> rate = ConnectedDao().GetSludgeFee(line.substance, line.other, *m_period);
        anyRate = anyRate || rate.has_value();
        // The hidden id is the row number, as the substance number is not unique in this list.
        SetRatesRow(SludgeGrid, row,
                    {QString::number(row + 1), QString::fromUtf16(line.text), RateText(rate, line.decimals),
                     QString::number(row + 1)},
                    {2}, rate);
    }
    FinishGrid(SludgeGrid);
    ShowNoRatesNote(SludgeNoRatesNote, TWaterRatesPage::Wastewater, anyRate);
}

// Lists the kinds of surface with their rates. The kinds may be there while none has a rate, so
// the note depends on the rates found and not on the number of rows; an empty list counts as no
// rate too.
void TPoradyOplatyYearFrame::FillRainwater()
{
    QList<TFeeRateRow> rates;
    ConnectedDao().GetRainwaterKindRates(*m_period, rates);
    RainwaterGrid->setRowCount(int(rates.size()));
    bool anyRate = false;
    for (const TFeeRateRow &rate : rates)
        anyRate = anyRate || rate.fee.has_value();
    // For a year from 2019 on without rates this explains that the fee is now counted by volume
    // and not by area.
    ShowNoRatesNote(RainwaterNoRatesNote, TWaterRatesPage::Rainwater, anyRate);
    for (int row = 0; row < int(rates.size()); ++row)
        SetRatesRow(
            RainwaterGrid, row,
            {QString::number(row + 1), rates[row].name, RateText(rates[row].fee, 3), QString::number(rates[row].id)},
            {2}, rates[row].fee);
    FinishGrid(RainwaterGrid);
}
