/*
 * Edits a whole DPO or DPR document, with its fields, parties, waste lines and summary pages, and
 * single packaging lines of the 2018 form. One frame class serves four forms, numbered 0 to 3; its
 * constructor creates only the widgets a form has, so later code tests pointers such as FKind or
 * KpoAvaiableGrid for null. Transfer cards are loaded into Offers for a quarter and a contractor,
 * ticked in a grid and turned into lines. A change of the lines recomputes the summaries and what
 * the cards still offer. Saving takes missing numbers, then stores and reloads the document.
 */
#include "Dpo18Unit.h"

#include "Dpo15Unit.h"

#include "ApplicationSettingsUnit.h"
#include "BeanElementsUnit.h"
#include "BeanGridUnit.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansUtils.h"
#include "BusinessServices.h"
#include "ComboUtils.h"
#include "ContrahentBFUnit.h"
#include "ContrahentListUnit.h"
#include "DataUnit.h"
#include "DocumentNumberUnit.h"
#include "DpoBFUnit.h"
#include "DpoFormRules.h"
#include "FrameNumbers.h"
#include "LookupEditUnit.h"
#include "MainServicesUnit.h"
#include "PrintReportUnit.h"
#include "ProgramUtils.h"
#include "ReportParameterUnit.h"
#include "WasteCodeChoiseUnit.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>

const QStringList &Dpo18PackagingTexts()
{
    // The positions are the packaging_type of a 2018 line, since the line editor adds the texts in
    // this order and stores the combo's index. Reordering them would change the meaning of lines
    // already stored.
    static const QStringList texts{
        QStringLiteral("tworzywo sztuczne"), QStringLiteral("aluminium"), QStringLiteral("stali oraz pozostałe metale"),
        QStringLiteral("papier i tektura"),  QStringLiteral("szkło"),     QStringLiteral("drewno"),
        QStringLiteral("wielomateriałowe"),  QStringLiteral("pozostałe")};
    return texts;
}

const QStringList &Dpo18RecoveryTexts()
{
    // The positions are the stored recycling_type. FillChoices splits them by document: 0 and 1 go
    // to a DPR, 2 to 4 to a DPO.
    static const QStringList texts{QStringLiteral("recyklingu materiału"), QStringLiteral("innych form recyklingu"),
                                   QStringLiteral("przekształcania we współspalarniach"),
                                   QStringLiteral("przekształcania w spalarniach"),
                                   QStringLiteral("innych sposobów odzysku")};
    return texts;
}

namespace {

QString Dpo18Year()
{
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    return period ? QString::number(PeriodYear(*period)) : QString();
}

// Leaves out null and deleted departments. The combos are filled from this list and read back
// against a second call, so both calls must filter and order alike.
TContrahentDepList Dpo18Places(const TContrahentPtr &contrahent)
{
    TContrahentDepList places;
    if (contrahent)
        for (const TContrahentDepPtr &place : contrahent->departments)
            if (place && !place->Deleted)
                places.push_back(place);
    return places;
}

// Loads the contractor's full data into the object passed in, so that its departments can be
// listed, and returns that same object. A null one or one with Id 0 is returned as it came.
TContrahentPtr Dpo18FullContrahent(const TContrahentPtr &contrahent)
{
    if (contrahent && contrahent->Id != 0)
        ServiceInstance<TContrahentBF>()->LoadContrahent(contrahent);
    return contrahent;
}

// Gives null the Id 0, so two missing beans compare equal, and two objects for the same record do
// not count as a change.
int Dpo18BeanId(const TBean *bean)
{
    return bean ? bean->Id : 0;
}

// The clear button put beside a chooser's name.
QToolButton *AddDpo18ClearButton(TChooserEdit *chooser, const QString &hint)
{
    auto *button = new QToolButton(chooser);
    button->setText(QStringLiteral("X"));
    button->setToolTip(hint);
    // The button joins the chooser's row only if that row is a QHBoxLayout. It starts hidden; the
    // show, take and clear steps of each party reveal it while one is chosen.
    if (auto *row = qobject_cast<QHBoxLayout *>(chooser->layout()))
        row->addWidget(button);
    button->hide();
    return button;
}

// The group's buttons in rows of `columns`, to keep the page low.
void LayDpoRadioButtons(QButtonGroup *group, int columns)
{
    QWidget *box = RadioGroupBox(group);
    // A widget can have only one layout, so the old one is deleted first; deleting a layout does
    // not delete the widgets in it. Button i goes to row i / columns and column i % columns: with
    // four buttons in 2 columns, button 2 starts the second row.
    delete box->layout();
    auto *grid = new QGridLayout(box);
    grid->setContentsMargins(6, 2, 6, 2);
    grid->setVerticalSpacing(2);
    const QList<QAbstractButton *> buttons = group->buttons();
    for (int i = 0; i < buttons.size(); ++i)
        grid->addWidget(buttons[i], i / columns, i % columns);
}

// A read-only summary grid without headers of its own: its first rows are the captions.
QTableWidget *NewDpoSummaryTable(QWidget *parent, int rows, int columns)
{
    auto *table = new QTableWidget(rows, columns, parent);
    table->horizontalHeader()->hide();
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setWordWrap(true);
    return table;
}

void PutDpoSummaryHeader(QTableWidget *table, int row, int column, const QString &text, int rows, int columns)
{
    // The table takes ownership of the item. Its flags are cut down to ItemIsEnabled, so a caption
    // can be neither selected nor edited.
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    item->setFlags(Qt::ItemIsEnabled);
    table->setItem(row, column, item);
    // Qt refuses a span of a single cell with a warning, hence the test.
    if (rows > 1 || columns > 1)
        table->setSpan(row, column, rows, columns);
}

// A summary grid of the form: four header rows, then the nine packaging kinds and "Razem".
QTableWidget *NewDpo18SummaryGrid(QWidget *parent, bool dpr)
{
    // The columns are the packaging kind, the received mass and one for each recovery kind, so
    // kinds below comes to 3 on a DPO and 2 on a DPR. The 13 rows are three of captions, one of
    // column numbers and nine of values.
    const QList<int> widths = dpr ? QList<int>{160, 90, 120, 120} : QList<int>{160, 90, 120, 120, 120};
    QTableWidget *table = NewDpoSummaryTable(parent, 13, int(widths.size()));
    const auto put = [table](int row, int column, const QString &text, int rows = 1, int columns = 1) {
        PutDpoSummaryHeader(table, row, column, text, rows, columns);
    };
    const int kinds = int(widths.size()) - 2;
    put(0, 0, QStringLiteral("Rodzaj opakowania"), 3);
    put(0, 1, dpr ? QStringLiteral("Przyjęte do recyklingu") : QStringLiteral("Przyjęte do odzysku"), 2);
    put(0, 2, QStringLiteral("Odpady opakowaniowe przyjęte do"), 1, kinds);
    const QStringList kindCaptions =
        dpr ? QStringList{QStringLiteral("recyklingu materiału"), QStringLiteral("innych metod recyklingu")}
            : QStringList{QStringLiteral("termicznego przekształcania we współspalarniach"),
                          QStringLiteral("termicznego przekształcania w spalarniach"),
                          QStringLiteral("innego procesu odzysku")};
    for (int i = 0; i < kinds; ++i)
        put(1, 2 + i, kindCaptions[i]);
    put(2, 1, QStringLiteral("[Mg]"), 1, kinds + 1);
    for (int c = 0; c < widths.size(); ++c)
        put(3, c, QString::number(c + 1));
    const QStringList rows{QStringLiteral("tworzywo sztuczne"), QStringLiteral("aluminium"), QStringLiteral("stal"),
                           QStringLiteral("papier i tektura"),  QStringLiteral("szkło"),     QStringLiteral("drewno"),
                           QStringLiteral("wielomateriałowe"),  QStringLiteral("pozostałe"), QStringLiteral("Razem")};
    for (int r = 0; r < rows.size(); ++r)
        put(4 + r, 0, rows[r]);
    for (int c = 0; c < widths.size(); ++c)
        table->setColumnWidth(c, widths[c]);
    // The row with the long captions is made higher to hold the wrapped text. This has to come
    // before the heights are summed below, because the sums, with two pixels added, become the
    // table's fixed size.
    table->setRowHeight(1, dpr ? 45 : 58);
    int width = 2, height = 2;
    for (int w : widths)
        width += w;
    for (int r = 0; r < 13; ++r)
        height += table->rowHeight(r);
    table->setFixedSize(width, height);
    return table;
}

// Grid row i + 3 shows, column by column, the matrix rows given for packaging kind i.
void FillDpo18SummaryGrid(QTableWidget *table, const TDpoMatrix &m, const QList<int> &matrixRows)
{
    for (int i = 1; i <= 9; ++i)
        for (int c = 0; c < matrixRows.size(); ++c) {
            // Matrix columns 1 to 9 go to grid rows 4 to 12. The place in matrixRows gives the
            // grid column: with {7, 3, 4, 5}, matrix row 7 fills column 1 and matrix row 3 column
            // 2. A value not above 0 gives an empty cell. Each call puts in new items, and setItem
            // deletes those they replace.
            const double value = DpoCell(m, matrixRows[c], i);
            auto *item = new QTableWidgetItem(value > 0 ? QLocale().toString(value, 'f', 3) : QString());
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            table->setItem(i + 3, c + 1, item);
        }
}

// The 2015 form's grids: four header rows, fifteen packaging rows (the
// multi-material ones shown while they hold something).
QTableWidget *NewDpo15SummaryGrid(QWidget *parent, bool dpr)
{
    // The DPO table keeps columns 3 to 5 at width 0 and hides them further down, so a matrix row
    // can go to its own number plus 1, as in the older form's table. The printed column numbers
    // skip the hidden ones: grid column 6 is headed 3.
    const QList<int> widths =
        dpr ? QList<int>{49, 160, 80, 80, 80, 110} : QList<int>{49, 160, 80, 0, 0, 0, 130, 100, 75, 75};
    QTableWidget *table = NewDpoSummaryTable(parent, 19, int(widths.size()));
    const auto put = [table](int row, int column, const QString &text, int rows = 1, int columns = 1) {
        PutDpoSummaryHeader(table, row, column, text, rows, columns);
    };
    put(0, 0, QStringLiteral("Rodzaj opakowania"), 3, 2);
    put(3, 0, QStringLiteral("1"), 1, 2);
    if (dpr) {
        put(0, 2, QStringLiteral("Przyjęte do recyklingu"), 3);
        put(0, 3, QStringLiteral("Odpady poddane recyklingowi w wyniku"), 1, 3);
        put(1, 3, QStringLiteral("recyklingu materiału"), 2);
        put(1, 4, QStringLiteral("innych form recyklingu"), 2);
        put(1, 5, QStringLiteral("recyklingu całkowitego"), 2);
        for (int c = 2; c <= 5; ++c)
            put(3, c, QString::number(c));
    } else {
        put(0, 2, QStringLiteral("Przyjęte do odzysku"), 3);
        put(0, 6, QStringLiteral("Odpady poddane odzyskowi w wyniku"), 1, 4);
        put(1, 6, QStringLiteral("przekształcania"), 1, 2);
        put(2, 6, QStringLiteral("we współspalarniach"));
        put(2, 7, QStringLiteral("w spalarniach"));
        put(1, 8, QStringLiteral("innych sposobów odzysku"), 2);
        put(1, 9, QStringLiteral("łącznego odzysku"), 2);
        put(3, 2, QStringLiteral("2"));
        for (int c = 6; c <= 9; ++c)
            put(3, c, QString::number(c - 3));
    }
    put(4, 0, QStringLiteral("Tworzywa sztuczne"), 1, 2);
    put(5, 0, QStringLiteral("Metal"), 3);
    put(5, 1, QStringLiteral("Aluminium"));
    put(6, 1, QStringLiteral("Stal"));
    put(7, 1, QStringLiteral("Razem"));
    const QStringList rows{QStringLiteral("Papier i tektura"),
                           QStringLiteral("Szkło"),
                           QStringLiteral("Drewno"),
                           QStringLiteral("Wielomateriałowe - tworzywa"),
                           QStringLiteral("Wielomateriałowe - aluminium"),
                           QStringLiteral("Wielomateriałowe - stal"),
                           QStringLiteral("Wielomateriałowe - papier"),
                           QStringLiteral("Wielomateriałowe - szkło"),
                           QStringLiteral("Wielomateriałowe - drewno"),
                           QStringLiteral("Pozostałe"),
                           QStringLiteral("Razem")};
    // These are grid rows 8 to 18, of which 11 to 16 are the multi-material ones. A caption moved
    // here must be moved in mainRows or multiRows of FillDpo15SummaryGrid as well, or the values
    // land beside the wrong name.
    for (int r = 0; r < rows.size(); ++r)
        put(8 + r, 0, rows[r], 1, 2);
    for (int c = 0; c < widths.size(); ++c) {
        table->setColumnWidth(c, widths[c]);
        table->setColumnHidden(c, widths[c] == 0);
    }
    table->setRowHeight(2, 43);
    int width = 2, height = 2;
    for (int w : widths)
        width += w;
    // The heights are summed once, while all rows are visible, so the table keeps its full size
    // when multi-material rows are hidden later.
    for (int r = 0; r < 19; ++r)
        height += table->rowHeight(r);
    table->setFixedSize(width, height);
    return table;
}

// Grid column 2 + i shows matrix row rows[i] (grid column 1 + row on the DPO
// grid); the materials go to their grid rows, the multi-material ones to
// theirs, shown while the first value column holds something.
void FillDpo15SummaryGrid(QTableWidget *table, const TDpo15Summary &s, const QList<int> &matrixRows)
{
    // The grid rows for matrix columns 1 to 9, then for the multi-material columns 1 to 6. Matrix
    // column 1 is glass, so mainRows starts with 9, the row captioned "Szkło"; column 8 is the
    // total in row 18, and column 9 the remaining kinds in row 17.
    static const int mainRows[] = {9, 4, 8, 5, 6, 7, 10, 18, 17};
    static const int multiRows[] = {15, 11, 14, 12, 13, 16};
    // Eight matrix rows mean the DPO table, four the DPR one. On the first, matrix row 6 goes to
    // column 7; on the second, {9, 2, 3, 4} fills columns 2 to 5 in that order.
    const bool dpo = matrixRows.size() == 8;
    const auto put = [table](int row, int column, double value) {
        auto *item = new QTableWidgetItem(value > 0 ? QLocale().toString(value, 'f', 0) : QString());
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        table->setItem(row, column, item);
    };
    for (int i = 0; i < matrixRows.size(); ++i) {
        const int column = dpo ? matrixRows[i] + 1 : 2 + i;
        for (int c = 1; c <= 9; ++c)
            put(mainRows[c - 1], column, DpoCell(s.main, matrixRows[i], c));
        for (int c = 1; c <= 6; ++c)
            put(multiRows[c - 1], column, s.Multi(matrixRows[i], c));
    }
    // Column 2 holds the received mass, and a row with an empty cell there is hidden. This is
    // decided anew on each fill, so a row comes back once it gets a mass.
    for (int row = 11; row <= 16; ++row) {
        QTableWidgetItem *first = table->item(row, 2);
        table->setRowHidden(row, !first || first->text().isEmpty());
    }
}

// The older form's grids: glass, plastics, paper, the metals, wood and the
// total, whole kilograms.
QTableWidget *NewDpoOldSummaryGrid(QWidget *parent, bool dpr)
{
    // All ten columns of the DPO table are visible here, since this form shows the recycling
    // columns on both documents; the 2015 DPO table hides them.
    const QList<int> widths =
        dpr ? QList<int>{49, 80, 80, 80, 80, 110} : QList<int>{49, 80, 80, 80, 80, 80, 95, 100, 75, 75};
    QTableWidget *table = NewDpoSummaryTable(parent, 12, int(widths.size()));
    const auto put = [table](int row, int column, const QString &text, int rows = 1, int columns = 1) {
        PutDpoSummaryHeader(table, row, column, text, rows, columns);
    };
    put(0, 0, QStringLiteral("Rodzaj opakowania"), 3, 2);
    put(3, 0, QStringLiteral("1"), 1, 2);
    put(0, 2, dpr ? QStringLiteral("Przyjęte do recyklingu") : QStringLiteral("Przyjęte do odzysku"), 3);
    put(0, 3,
        dpr ? QStringLiteral("Odpady poddane recyklingowi w wyniku")
            : QStringLiteral("Odpady poddane odzyskowi w wyniku"),
        1, dpr ? 3 : 7);
    put(1, 3, QStringLiteral("recyklingu materiału"), 2);
    put(1, 4, QStringLiteral("innych form recyklingu"), 2);
    put(1, 5, QStringLiteral("łącznego recyklingu"), 2);
    if (!dpr) {
        put(1, 6, QStringLiteral("przekształcania"), 1, 2);
        put(2, 6, QStringLiteral("we współspalarniach"));
        put(2, 7, QStringLiteral("w spalarniach"));
        put(1, 8, QStringLiteral("innych sposobów odzysku"), 2);
        put(1, 9, QStringLiteral("łącznego odzysku"), 2);
    }
    for (int c = 2; c < widths.size(); ++c)
        put(3, c, QString::number(c));
    put(4, 0, QStringLiteral("Szkło gospodarcze"), 1, 2);
    put(5, 0, QStringLiteral("Tworzywa sztuczne"), 1, 2);
    put(6, 0, QStringLiteral("Papier i tektura"), 1, 2);
    put(7, 0, QStringLiteral("Metal"), 3);
    put(7, 1, QStringLiteral("Aluminium"));
    put(8, 1, QStringLiteral("Stal"));
    put(9, 1, QStringLiteral("Razem"));
    put(10, 0, QStringLiteral("Drewno"), 1, 2);
    put(11, 0, QStringLiteral("Razem"), 1, 2);
    for (int c = 0; c < widths.size(); ++c)
        table->setColumnWidth(c, widths[c]);
    table->setRowHeight(2, 43);
    int width = 2, height = 2;
    for (int w : widths)
        width += w;
    for (int r = 0; r < 12; ++r)
        height += table->rowHeight(r);
    table->setFixedSize(width, height);
    return table;
}

// The DPO grid shows matrix row r in grid column r + 1, the DPR grid rows
// 9, 2, 3, 4 in columns 2 to 5; the columns 1 to 8 of the matrix in grid rows 4 to 11.
void FillDpoOldSummaryGrid(QTableWidget *table, const TDpoMatrix &m, const QList<int> &matrixRows)
{
    // The number of matrix rows tells the two tables apart, so a call for the DPO must pass all
    // eight. Matrix row 1 then lands in grid column 2, and matrix column 8, the total, in grid row
    // 11.
    const bool dpo = matrixRows.size() == 8;
    for (int i = 0; i < matrixRows.size(); ++i)
        for (int c = 1; c <= 8; ++c) {
            const double value = DpoCell(m, matrixRows[i], c);
            auto *item = new QTableWidgetItem(value > 0 ? QLocale().toString(value, 'f', 0) : QString());
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            table->setItem(3 + c, dpo ? matrixRows[i] + 1 : 2 + i, item);
        }
}

} // namespace

// ================================================================ line editor (394)

TDpoElementPackage2018Frame::TDpoElementPackage2018Frame()
{
    using T = TDpoElement;
    CaptionLabel->setText(QStringLiteral("Odpad opakowaniowy"));
    AddLabelField(QStringLiteral("Kod odpadu:"),
                  [](const T &line) { return line.wastecode ? line.wastecode->GetDisplayName() : QString(); });
    FRecieivedMass = AddNumberField(QStringLiteral("Masa przyjętych [Mg]"), &T::received_mass, 4);
    FRecieivedMass->setMinimum(0);

    FPackagingTypeCB = NewReferenceCombo(FieldsPanel, [this] { CheckModified(); });
    FPackagingTypeCB->addItems(Dpo18PackagingTexts());
    // The packaging texts are not filtered, so here the combo's index itself is the stored kind,
    // with -1 for none.
    AddCustomField(
        QStringLiteral("Rodzaj opakowania"), FPackagingTypeCB, false,
        [this](const TBean &b) { FPackagingTypeCB->setCurrentIndex(Of(b).packaging_type); },
        [this](TBean &b) { Of(b).packaging_type = FPackagingTypeCB->currentIndex(); },
        [this](const TBean &b) { return Of(b).packaging_type != FPackagingTypeCB->currentIndex(); });

    // The items hold their recovery kind: a DPR lists the first two, a DPO the other three.
    FRecyclingTypeCB = NewReferenceCombo(FieldsPanel, [this] { CheckModified(); });
    // FillChoices filters the recovery kinds, so the kind is read from the item's data: on a DPO
    // the first item has index 0 but kind 2.
    const auto chosenKind = [this] {
        return FRecyclingTypeCB->currentIndex() < 0 ? -1 : FRecyclingTypeCB->currentData().toInt();
    };
    AddCustomField(
        QStringLiteral("Poddany odzyskowi w wyniku"), FRecyclingTypeCB, false,
        [this](const TBean &b) { FRecyclingTypeCB->setCurrentIndex(FRecyclingTypeCB->findData(Of(b).recycling_type)); },
        [chosenKind](TBean &b) { Of(b).recycling_type = chosenKind(); },
        [chosenKind](const TBean &b) { return Of(b).recycling_type != chosenKind(); });

    RMethodCB = NewReferenceCombo(FieldsPanel, [this] { CheckModified(); });
    const auto chosenMethod = [this] { return ComboBean(RMethodCB, CachedRecyclingMethodList()); };
    AddCustomField(
        QStringLiteral("Metoda odzysku"), RMethodCB, false,
        [this](const TBean &b) {
            // Looks up the line's method in the catalogue by Id; no method leaves the position at
            // -1. The position then has to be converted, because the combo's indexes no longer
            // match the catalogue once FillChoices has removed items.
            const TRecyclingMethodList &methods = CachedRecyclingMethodList();
            int position = -1;
            for (int i = 0; Of(b).recycling_method && i < int(methods.size()); ++i)
                if (methods[i]->Id == Of(b).recycling_method->Id)
                    position = i;
            RMethodCB->setCurrentIndex(ComboIndexOfListPosition(RMethodCB, position));
        },
        [chosenMethod](TBean &b) { Of(b).recycling_method = chosenMethod(); },
        [chosenMethod](const TBean &b) {
            return Dpo18BeanId(chosenMethod().get()) != Dpo18BeanId(Of(b).recycling_method.get());
        });

    FKpoNumber = AddTextField(QStringLiteral("Numer KPO"), &T::kpo_number);

    WastecodeGB = BeginGroup(QStringLiteral("Kod odpadu z podgrupy 15 01"));
    auto *sourceRow = new QWidget(FieldsPanel);
    auto *sourceLayout = new QHBoxLayout(sourceRow);
    sourceLayout->setContentsMargins(0, 0, 0, 0);
    FAdditionalCodeL = NewValueLabel(sourceRow);
    ChooseWasteCodeBtn = new QPushButton(QStringLiteral("Wybierz"), sourceRow);
    ClearWasteCodeBtn = new QToolButton(sourceRow);
    ClearWasteCodeBtn->setText(QStringLiteral("X"));
    ClearWasteCodeBtn->setToolTip(QStringLiteral("Wyczyść kod odpadu"));
    sourceLayout->addWidget(FAdditionalCodeL, 1);
    sourceLayout->addWidget(ChooseWasteCodeBtn);
    sourceLayout->addWidget(ClearWasteCodeBtn);
    connect(ChooseWasteCodeBtn, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { ChooseWasteCodeBtnClick(); }); });
    // An emptied source code must be chosen again before the line is confirmed.
    connect(ClearWasteCodeBtn, &QToolButton::clicked, this, [this] {
        m_source = nullptr;
        ShowSourceCode();
        CheckModified();
    });
    AddCustomField(
        QStringLiteral("Kod odpadu"), sourceRow, false,
        [this](const TBean &b) {
            // m_source holds the code being edited and the label only displays it. The line itself
            // gets the code when the fields are stored.
            m_source = Of(b).additional_wastecode;
            ShowSourceCode();
        },
        [this](TBean &b) { Of(b).additional_wastecode = m_source; },
        [this](const TBean &b) {
            return Dpo18BeanId(m_source.get()) != Dpo18BeanId(Of(b).additional_wastecode.get());
        });
    EndGroup();

    // The source code is required only while the group is shown, which ShowBean does for waste
    // codes starting with 19; for other codes the rule passes without one. isHidden tells whether
    // the group itself was hidden, whatever the state of its parents.
    AddRule(
        ChooseWasteCodeBtn, [this] { return WastecodeGB->isHidden() || m_source != nullptr; },
        QStringLiteral("Należy podać kod odpadu z grupy 15 01, z jakiego został wytworzony."));
    AddRule(
        FRecieivedMass, [this] { return NumberEditValue(FRecieivedMass) > 0; },
        QStringLiteral("Należy podać masę przyjętych odpadów"));
    AddRule(
        RMethodCB, [this] { return RMethodCB->currentIndex() >= 0; }, QStringLiteral("Należy wybrać metodę odzysku"));
    AddRule(
        FPackagingTypeCB, [this] { return FPackagingTypeCB->currentIndex() >= 0; },
        QStringLiteral("Należy wybrać rodzaj opakowania"));
    AddRule(
        FRecyclingTypeCB, [this] { return FRecyclingTypeCB->currentIndex() >= 0; },
        QStringLiteral("Należy wybrać sposób odzysku"));
    resize(640, 420);
}

// Rebuilds the lists for the document's kind and leaves both without a choice. With DocumentKind 0
// no recovery kind is listed at all, and the first method is left out as on a DPR.
void TDpoElementPackage2018Frame::FillChoices()
{
    // A DPR confirms recycling (kinds 0 and 1), a DPO the other recovery (2 to 4).
    FRecyclingTypeCB->clear();
    const QStringList &kinds = Dpo18RecoveryTexts();
    for (int kind = 0; kind < kinds.size(); ++kind)
        if ((DocumentKind == 2 && kind < 2) || (DocumentKind == 1 && kind >= 2))
            FRecyclingTypeCB->addItem(kinds[kind], kind);
    FRecyclingTypeCB->setCurrentIndex(-1);
    FitComboDropDownHeight(FRecyclingTypeCB);

    // The catalogue's first method (R1) belongs to a DPO; the entries 10 to 15 are never listed.
    PopulateRecyclingMethodCombo(RMethodCB, Dpo18Year(), false);
    // Runs backwards, as a removal shifts the items behind it. The place is read from the item's
    // data, since an item's index need not be its place in the catalogue.
    for (int index = RMethodCB->count() - 1; index >= 0; --index) {
        const int position = RMethodCB->itemData(index, ComboListPositionRole).toInt();
        if ((position >= 9 && position <= 14) || (position == 0 && DocumentKind != 1))
            RMethodCB->removeItem(index);
    }
    RMethodCB->setCurrentIndex(-1);
    FitComboDropDownHeight(RMethodCB);
    FitComboDropDownHeight(FPackagingTypeCB);
}

void TDpoElementPackage2018Frame::ShowSourceCode()
{
    ShowBeanInLabel(FAdditionalCodeL, m_source.get());
    ClearWasteCodeBtn->setVisible(m_source != nullptr);
}

void TDpoElementPackage2018Frame::SaveBean()
{
    // The form has no recycled mass of its own: it is the received one, also
    // after the received one changed.
    TBeanEditFrameOf<TDpoElement>::SaveBean();
    // Done after the base class has stored the fields, when received_mass has its new value. Both
    // the bean being edited and the list's own one are set, as they may be two objects, and either
    // may be null.
    for (TDpoElement *line : {Bean().get(), ListBean.get()})
        if (line)
            line->recycled_mass = line->received_mass;
}

void TDpoElementPackage2018Frame::ShowBean(const TBeanPtr &bean)
{
    // The lists come first, because the base class then selects the line's values in them.
    // DocumentKind decides their contents, so it has to be set before this call.
    FillChoices();
    const auto line = std::static_pointer_cast<TDpoElement>(bean);
    // Waste of group 19 names the packaging code it came from.
    WastecodeGB->setVisible(line && line->wastecode && line->wastecode->code.text().startsWith(QLatin1String("19")));
    TBeanEditFrameOf<TDpoElement>::ShowBean(bean);
}

void TDpoElementPackage2018Frame::ChooseWasteCodeBtnClick()
{
    ExcludedWasteCodes().clear();
    // Runs when the chooser reports a code. A pick above the level of a full code (level below 2)
    // is ignored, and a code outside 15 01 brings a message; in both cases the chooser stays open.
    // So 15 01 02 is taken and 19 12 04 is refused.
    OnWasteCodeChosen() = [this] {
        const TWasteCodePtr picked = ChosenWasteCode();
        if (!picked || picked->level < 2)
            return;
        if (!picked->code.text().startsWith(QLatin1String("15 01"))) {
            MainServices().ShowInfo(
                QStringLiteral("W przypadku odpadu o kodzie z grupy 19 należy podać kod odpadu, z jakiego został on "
                               "wytworzony (kod z grupy 15 01 odpadów opakowaniowych)"));
            return;
        }
        // The chosen code is shared by the users of the chooser, so it is emptied once taken over
        // and does not linger for the next one.
        ChosenWasteCode() = nullptr;
        m_source = picked;
        ShowSourceCode();
        MainServices().CloseChildFrame();
        CheckModified();
    };
    MainServices().OpenChildFrame(fnWasteCodeChoiseFrame);
}

// ================================================================ document editors (100, 284, 244, 393)

TDpoDocumentFrame::TDpoDocumentFrame(int form) : Form(form)
{
    using T = TDpo;
    // Form 0 is the older form, 1 that of 2015, 2 the product document and 3 the 2018 form. The
    // class compares these numbers throughout: Form 3 works in Mg, the others in kg.
    const bool old = form == 0, form2015 = form == 1, products = form == 2, form2018 = form == 3;
    SetDirectSave(true);
    KeepOpen = true;
    CaptionLabel->setText(QStringLiteral("Dokument potwierdzający odzysk i recykling"));
    SavedMessage = QStringLiteral("Dokument DPO został zapisany");
    // The document gets the department and period the user works in, and a summary computed afresh
    // from its lines, the product form using the 2015 one. After storing, it is loaded again and
    // copied back, so the editor goes on with the data as stored. The form is captured by value,
    // since this function outlives the constructor.
    Store = [form](TDpo &document) {
        const TWorkingContext &context = WorkingContext();
        document.department = context.CurrentDepartment;
        document.period = context.CurrentPeriod;
        document.summary = form == 3   ? Dpo18Summary(document.elements)
                           : form == 0 ? DpoOldSummary(document.elements)
                                       : Dpo15Summary(document.elements).main;
        auto stored = std::make_shared<TDpo>(document);
        DpoBFInstance()->StoreDpo(stored);
        DpoBFInstance()->LoadDpo(*stored);
        document = *stored;
    };

    AddPage(QStringLiteral("Dane"));
    BeginColumns();
    // Only the 2018 form writes the kind and the household origin of the document.
    if (form2018) {
        FKind = NewRadioGroup(FieldsPanel, {QStringLiteral("DPO"), QStringLiteral("DPR")}, [this] {
            CheckModified();
            ApplyKind();
        });
        // The kinds are 1 for DPO and 2 for DPR while the buttons count from 0, hence the 1 taken
        // off here and added in DocumentKind(). A document without a kind has 0, which gives -1,
        // no button.
        AddCustomField(
            QStringLiteral("Dokument:"), RadioGroupBox(FKind), false,
            [this](const TBean &b) { SetRadioGroupValue(FKind, Of(b).kind - 1); },
            [this](TBean &b) { Of(b).kind = DocumentKind(); },
            [this](const TBean &b) { return Of(b).kind != DocumentKind(); });
        LayDpoRadioButtons(FKind, 2);
    }
    FDpoNumber = AddTextField(QStringLiteral("Numer DPO"), &T::dpo_number);
    FDprNumber = AddTextField(QStringLiteral("Numer DPR"), &T::dpr_number);
    // Both numbers are checked in the same numbering, dkDpo, because SaveBean can give one number
    // to both.
    CheckTypedNumber(FDpoNumber, dkDpo);
    CheckTypedNumber(FDprNumber, dkDpo);
    if (!old) {
        FDate = AddDateField(products ? QStringLiteral("Data") : QStringLiteral("Data wystawienia"), &T::date);
        AddDateClearButton(FDate, QStringLiteral("Wyczyść datę"));
    }
    FDecision = AddReferenceField<TDecision>(QStringLiteral("Decyzja na odzysk"), &T::decision,
                                             [] { return CachedList<TDecision>(clkDecisions); });
    if (!old) {
        FPerson = NewReferenceCombo(FieldsPanel, [this] { CheckModified(); });
        // The list behind the combo. The three functions below share it, because the choice has to
        // be read against the very list that last filled the combo.
        auto persons = std::make_shared<TPersonList>();
        AddCustomField(
            QStringLiteral("Osoba sporządzająca"), FPerson, false,
            [this, persons](const TBean &b) {
                *persons = PopulateCompanyPersonCombo(FPerson, Of(b).person.get());
                // The only person of the company (else of the department) prepares a document without one.
                if (!Of(b).person && FPerson->count() == 1)
                    FPerson->setCurrentIndex(0);
            },
            [this, persons](TBean &b) { Of(b).person = ComboBean(FPerson, *persons); },
            [this, persons](const TBean &b) {
                return Dpo18BeanId(ComboBean(FPerson, *persons).get()) != Dpo18BeanId(Of(b).person.get());
            });
        FQuarter = form2018 ? AddRadioField(QStringLiteral("Kwartał"), &T::quarter,
                                            {QStringLiteral("I"), QStringLiteral("II"), QStringLiteral("III"),
                                             QStringLiteral("IV")})
                            : AddRadioField(QStringLiteral("Dokument za:"), &T::quarter,
                                            {QStringLiteral("I kwartał"), QStringLiteral("II kwartał"),
                                             QStringLiteral("III kwartał"), QStringLiteral("IV kwartał")});
        LayDpoRadioButtons(FQuarter, form2018 ? 4 : 2);
        connect(FQuarter, &QButtonGroup::idClicked, this, [this] {
            LoadKpoOffers();
            CheckModified();
        });
    }
    if (form2018)
        FCommunal = AddFlagField(QStringLiteral("Pochodzenie z gospodarstw domowych"), &T::communal);

    // The parties: each a chooser, a search box and a clear button.
    const auto party = [this](TChooserEdit *&edit, QToolButton *&clear,
                              std::function<void(const TContrahentPtr &)> take) {
        edit = NewChooserEdit(FieldsPanel);
        // There are two ways in. If the search box has just found a contractor, m_searched holds
        // it and it is taken at once; otherwise the chooser opens, and a null result changes
        // nothing. std::exchange empties m_searched, so the next press opens the chooser instead
        // of taking the same contractor again.
        edit->OnChoose = [this, take] {
            if (m_searched) {
                take(Dpo18FullContrahent(std::exchange(m_searched, nullptr)));
                return;
            }
            OpenContrahentChooser([take](TContrahentPtr chosen) {
                if (chosen)
                    take(Dpo18FullContrahent(chosen));
            });
        };
        clear = AddDpo18ClearButton(edit, QString());
    };
    const auto search = [this](TChooserEdit *edit) {
        return AddChooserSearchRow(
            *this, *edit, [this](const TBeanPtr &bean) { m_searched = std::static_pointer_cast<TContrahent>(bean); });
    };
    // The filter of the cards offered stands under the document's fields.
    if (form2015 || form2018) {
        BeginGroup(QStringLiteral("Pokaż przyjęcia od"));
        // This is no field of the document: it only decides which cards are offered. Hence a plain
        // row, without functions to store or compare a value.
        party(FReceivedFrom, ClearReceivedFromBtn, [this](const TContrahentPtr &c) { TakeReceivedFrom(c); });
        AddFieldRow(QStringLiteral("Nazwa"), FReceivedFrom, false);
        FSearchReceivedFrom = search(FReceivedFrom);
        EndGroup();
        connect(ClearReceivedFromBtn, &QToolButton::clicked, this, [this] { ClearReceivedFrom(); });
    }
    NextColumn();
    BeginGroup(old ? QStringLiteral("Kontrahent") : QStringLiteral("Wprowadzający lub O.O."));
    party(FContrahent, ClearContrahentBtn, [this](const TContrahentPtr &c) { TakeContrahent(c); });
    AddCustomField(
        QStringLiteral("Nazwa"), FContrahent, false,
        [this](const TBean &b) {
            // The contractor is loaded in full here, as the department field added below lists its
            // places from m_contrahent. The clear button stays hidden on the older form, which
            // requires a contractor.
            m_contrahent = Dpo18FullContrahent(Of(b).contrahent);
            ShowChosenBean(FContrahent, m_contrahent.get());
            ClearContrahentBtn->setVisible(Form != 0 && m_contrahent != nullptr);
        },
        [this](TBean &b) { Of(b).contrahent = m_contrahent; },
        [this](const TBean &b) { return Dpo18BeanId(m_contrahent.get()) != Dpo18BeanId(Of(b).contrahent.get()); });
    FSearchContrahent = search(FContrahent);
    if (form2018)
        FContrahentDep = AddReferenceField<TContrahentDep>(
            QStringLiteral("Oddział"), &T::contrahent_dep, [this] { return Dpo18Places(m_contrahent); },
            TFirstItem::NieWybrano);
    EndGroup();
    if (form2015 || form2018) {
        BeginGroup(QStringLiteral("Wnioskujący"));
        party(FRipok, ClearRipokBtn, [this](const TContrahentPtr &c) { TakeRipok(c); });
        AddCustomField(
            QStringLiteral("Nazwa"), FRipok, false,
            [this](const TBean &b) {
                m_ripok = Dpo18FullContrahent(Of(b).ripok);
                ShowChosenBean(FRipok, m_ripok.get());
                ClearRipokBtn->setVisible(m_ripok != nullptr);
            },
            [this](TBean &b) { Of(b).ripok = m_ripok; },
            [this](const TBean &b) { return Dpo18BeanId(m_ripok.get()) != Dpo18BeanId(Of(b).ripok.get()); });
        FSearchRipok = search(FRipok);
        if (form2018)
            FRipokDep = AddReferenceField<TContrahentDep>(
                QStringLiteral("Oddział"), &T::ripok_dep, [this] { return Dpo18Places(m_ripok); },
                TFirstItem::NieWybrano);
        EndGroup();
        connect(ClearRipokBtn, &QToolButton::clicked, this, [this] { ClearRipok(); });
    }
    EndGroup();
    connect(ClearContrahentBtn, &QToolButton::clicked, this, [this] { ClearContrahent(); });
    if (old)
        AddRule(
            FContrahent, [this] { return m_contrahent != nullptr; }, QStringLiteral("Należy wybrać kontrahenta"));

    // In kg on the older forms: the cards' masses (Mg) times 1000.
    const double scale = form2018 ? 1 : 1000;
    BeginColumns();
    if (!old) {
        KpoAvaiableGrid = new TBeanGrid(FieldsPanel);
        // The tick is column 5, counted from 0. The click handlers and the header's box below use
        // that number, so they must be changed together with any column put before it.
        KpoAvaiableGrid->SetColumns(
            {RowNumberColumn(QStringLiteral("Lp."), 30),
             TextColumn<TKpoForDpoDO>(QStringLiteral("Data"), 72,
                                      [](const TKpoForDpoDO &o) {
                                          if (!o.kpo)
                                              return QString();
                                          return o.kpo->monthly
                                                     ? o.kpo->month.text()
                                                     : QLocale().toString(o.kpo->date.date(), QLocale::ShortFormat);
                                      }),
             TextColumn<TKpoForDpoDO>(products ? QStringLiteral("Kod odpadu") : QStringLiteral("Kod"), 65,
                                      [](const TKpoForDpoDO &o) {
                                          return o.kpo && o.kpo->wastecode ? o.kpo->wastecode->GetDisplayName()
                                                                           : QString();
                                      }),
             NumberColumn<TKpoForDpoDO>(form2018 ? QStringLiteral("Masa [Mg]") : QStringLiteral("Masa [kg]"), 68,
                                        form2018 ? 3 : 0,
                                        [products, scale](const TKpoForDpoDO &o) {
                                            // Shows what adding the card would put on the line:
                                            // its whole mass, or only the rest where a card may be
                                            // split. A mass of 1.25 Mg reads 1250 on the forms in
                                            // kg. remaining_mass is already in the document's unit
                                            // and is not scaled again.
                                            return products || Settings().KpoMassOnDpo == 0
                                                       ? (o.kpo ? o.kpo->mass : 0.0) * scale
                                                       : o.remaining_mass;
                                        }),
             TextColumn<TKpoForDpoDO>(QStringLiteral("Numer KPO"), 119,
                                      [](const TKpoForDpoDO &o) { return o.kpo ? o.kpo->number.text() : QString(); }),
             FlagColumn<TKpoForDpoDO>(QString(), 19, [](const TKpoForDpoDO &o) { return o.Selected; })});
        KpoAvaiableGrid->setMinimumSize(400, 130);
        // The offers are no part of the document, so the functions do nothing and a ticked card
        // does not count as a change.
        AddCustomField(
            QStringLiteral("Przyjęte do odzysku"), KpoAvaiableGrid, false, [](const TBean &) {}, [](TBean &) {},
            [](const TBean &) { return false; });
        // A click in the last column ticks the card; the header's box ticks or clears all.
        connect(KpoAvaiableGrid, &TBeanGrid::CellClicked, this, [this](int row, int column) {
            if (column != 5 || row < 0 || row >= KpoAvaiableGrid->Model->rowCount())
                return;
            if (TBean *offer = KpoAvaiableGrid->Model->ShownBean(row)) {
                offer->Selected = !offer->Selected;
                KpoAvaiableGrid->Model->RefreshColumn(column);
            }
        });
        KpoAvaiableGrid->Header->CheckBoxes.insert(5, false);
        connect(KpoAvaiableGrid, &TBeanGrid::HeaderClicked, this, [this](int column) {
            if (column != 5)
                return;
            TGridHeader &header = *KpoAvaiableGrid->Header;
            const bool ticked = !header.CheckBoxes.value(column);
            header.CheckBoxes.insert(column, ticked);
            header.update();
            // Only the cards shown are ticked. The unavailable ones stay in Offers without being
            // in the grid, and a tick set on them unseen would surface when deleting a line makes
            // them available again.
            for (const TKpoForDpoDOPtr &offer : Offers)
                if (offer->available)
                    offer->Selected = ticked;
            KpoAvaiableGrid->Model->RefreshColumn(column);
        });
        AddToListBtn = new QPushButton(QStringLiteral("Przenieś na dokument"), FieldsPanel);
        connect(AddToListBtn, &QPushButton::clicked, this,
                [this] { RunButtonHandler([this] { AddToListBtnClick(); }); });
        AddFieldRow(QString(), AddToListBtn, false);
        NextColumn();
    }
    const int massDecimals = form2018 ? 4 : 0;
    TColumnConfigArray lineColumns{
        RowNumberColumn(QStringLiteral("Lp."), 30),
        TextColumn<TDpoElement>(
            QStringLiteral("Kod odpadu"),
            products ? 102
            : old    ? 90
                     : 65,
            [](const TDpoElement &l) { return l.wastecode ? l.wastecode->GetDisplayName() : QString(); }),
        NumberColumn<TDpoElement>(form2018 ? QStringLiteral("Masa [Mg]") : QStringLiteral("Masa [kg]"),
                                  products ? 90 : 60, massDecimals,
                                  [](const TDpoElement &l) { return l.received_mass; }),
        TextColumn<TDpoElement>(QStringLiteral("R"), old ? 59 : 35, [](const TDpoElement &l) {
            return l.recycling_method ? l.recycling_method->symbol.text() : QStringLiteral("-");
        })};
    if (form2015)
        lineColumns.push_back(
            FlagColumn<TDpoElement>(QStringLiteral("Gosp. dom."), 45, [](const TDpoElement &l) { return l.communal; }));
    if (form2015 || form2018)
        lineColumns.push_back(TextColumn<TDpoElement>(QStringLiteral("Numer KPO"), 128,
                                                      [](const TDpoElement &l) { return l.kpo_number.text(); }));
    DpoElementGrid = AddElementGrid<TDpoElement>(QStringLiteral("Poddane odzyskowi"), &T::elements,
                                                 std::move(lineColumns), nullptr, fnDpoElementPackageFrame);
    DpoElementGrid->NoSelectionMessage = QStringLiteral("Należy zaznaczyć pozycję na liście");
    DpoElementGrid->DeleteQuestion = [](const TBean &) { return QStringLiteral("Czy na pewno chcesz usunąć odpad?"); };
    DpoElementGrid->DeletedMessage = QStringLiteral("Odpad został usunięty");
    DpoElementGrid->OnChanged = [this] { LinesChanged(); };
    // Each line opens in the editor of its form and type.
    DpoElementGrid->OpenEditor = [this](const TBeanPtr &element, std::function<void()> confirmed) {
        const auto &line = static_cast<const TDpoElement &>(*element);
        // The type counts before the form: a product line, type 1, opens in the product editor on
        // the older form too, where both types may stand in one document.
        MainServices().OpenChildFrame(line.type == 1 ? fnDpoElementProductFrame
                                      : Form == 3    ? fnDpoElementPackage2018Frame
                                                     : fnDpoElementPackageFrame);
        // The frame just opened is expected on top. If the top frame is not an editor of lines,
        // the cast gives null and nothing more is set up.
        auto *editor = dynamic_cast<TBeanEditFrameOf<TDpoElement> *>(MainServices().TopFrame());
        if (!editor)
            return;
        PrepareElementEditor(*editor, std::move(confirmed));
        editor->ListFrame = nullptr;
        editor->EditExisting = DpoElementGrid->HoldsElement(element);
        // Moves to another line without closing the editor. The save callback is bound to one
        // element, so it is replaced for the next one; otherwise a save would be reported for the
        // line left behind.
        editor->StepOwnerRecord = [this, editor](int key) -> TBeanPtr {
            TBeanPtr next = DpoElementGrid->StepSelection(key);
            if (next)
                editor->OnSaved = DpoElementGrid->ElementConfirmed(next);
            return next;
        };
        // Both values steer which choices are listed when the line is shown, so they are handed
        // over before ShowBean.
        if (auto *lineEditor = dynamic_cast<TDpoElementPackage2018Frame *>(editor))
            lineEditor->DocumentKind = DocumentKind();
        if (auto *lineEditor = dynamic_cast<TDpoElementPackageFrame *>(editor))
            lineEditor->DocumentVersion = Form;
        editor->ShowBean(element);
        MainServices().UpdateRecordNavigation();
    };
    // The grid's own handler is removed, because a line starts here with a waste code picked in
    // the chooser. Without the disconnect a click would run both handlers.
    QObject::disconnect(DpoElementGrid->AddBtn, nullptr, nullptr, nullptr);
    connect(DpoElementGrid->AddBtn, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { AddElementBtnClick(Form == 2 ? 1 : 0); }); });
    if (old) {
        DpoElementGrid->AddBtn->setText(QStringLiteral("Dodaj odpad opakowaniowy"));
        AddProductElementBtn = new QPushButton(QStringLiteral("Dodaj odpad poużytkowy"), DpoElementGrid);
        // Relies on the second item of the grid's layout being its row of buttons; the new button
        // goes right after the first one there.
        if (auto *buttons = qobject_cast<QBoxLayout *>(DpoElementGrid->layout()->itemAt(1)->layout()))
            buttons->insertWidget(1, AddProductElementBtn);
        connect(AddProductElementBtn, &QPushButton::clicked, this,
                [this] { RunButtonHandler([this] { AddElementBtnClick(1); }); });
    }
    EndGroup();

    // The product form has no summary pages. DpoSummaryGrid stays null on it, which is what
    // ShowSummaries tests, and ApplyKind finds no three pages to show or hide.
    if (!products) {
        AddPage(QStringLiteral("DPO - Dział 2."));
        DpoSummaryGrid = form2018   ? NewDpo18SummaryGrid(FieldsPanel, false)
                         : form2015 ? NewDpo15SummaryGrid(FieldsPanel, false)
                                    : NewDpoOldSummaryGrid(FieldsPanel, false);
        AddFieldRow(QString(), DpoSummaryGrid, false);
        AddPage(QStringLiteral("DPR - Dział 2."));
        DprSummaryGrid = form2018   ? NewDpo18SummaryGrid(FieldsPanel, true)
                         : form2015 ? NewDpo15SummaryGrid(FieldsPanel, true)
                                    : NewDpoOldSummaryGrid(FieldsPanel, true);
        AddFieldRow(QString(), DprSummaryGrid, false);
    }

    PrintDprBtn = new QPushButton(QStringLiteral("Drukuj DPR..."), this);
    PrintDpoBtn = new QPushButton(QStringLiteral("Drukuj DPO..."), this);
    for (QPushButton *button : {PrintDprBtn, PrintDpoBtn}) {
        AddBottomButton(button);
        FollowSavedState(button);
    }
    connect(PrintDpoBtn, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { Print(false); }); });
    connect(PrintDprBtn, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { Print(true); }); });
    resize(old ? 900 : 1180, 580);
}

// Gives 1 for DPO, 2 for DPR, and 0 while no kind is chosen or on the forms that have no such
// choice.
int TDpoDocumentFrame::DocumentKind() const
{
    const int choice = FKind ? RadioGroupValue(FKind) : -1;
    return choice < 0 ? 0 : choice + 1;
}

// The lines as the grid holds them now, with edits not yet stored; the summaries, the offers and
// the checks before saving work on these. The cast is unchecked and relies on the grid having been
// made for TDpoElement.
TDpoElementList TDpoDocumentFrame::ShownLines() const
{
    TDpoElementList lines;
    for (const TBeanPtr &line : DpoElementGrid->ShownElements())
        lines.push_back(std::static_pointer_cast<TDpoElement>(line));
    return lines;
}

void TDpoDocumentFrame::ResetFrame()
{
    TBeanEditFrameOf<TDpo>::ResetFrame();
    // The cached decisions feed the combo and the default that ShowBean picks, so they are read
    // anew when the frame is reset.
    ReloadCachedList(clkDecisions);
}

void TDpoDocumentFrame::ShowBean(const TBeanPtr &bean)
{
    const auto document = std::static_pointer_cast<TDpo>(bean);
    if (document && document->Id > 0)
        DpoBFInstance()->LoadDpo(*document);
    const TBeanList contrahents = [] {
        const TContrahentList &cached = CachedList<TContrahent>(clkContrahents);
        return TBeanList(cached.begin(), cached.end());
    }();
    for (TLookupEdit *search : {FSearchContrahent, FSearchRipok, FSearchReceivedFrom})
        if (search)
            search->SetBeans(contrahents);
    const bool stored = document && document->Id != 0;
    // The older form's numbers are typed only.
    for (QLineEdit *number : {FDpoNumber, FDprNumber})
        number->setPlaceholderText(stored || Form == 0 ? QString() : QStringLiteral("{automatyczne}"));
    if (FQuarter) {
        // The 2018 form starts in the third quarter of 2018, when the 2015 form ends.
        const TPeriodPtr &period = WorkingContext().CurrentPeriod;
        const int year = period ? PeriodYear(*period) : 0;
        FQuarter->button(0)->setEnabled(Form != 3 || year > 2018);
        FQuarter->button(1)->setEnabled(Form != 3 || year > 2018);
        FQuarter->button(2)->setEnabled(Form != 1 || year < 2018);
        FQuarter->button(3)->setEnabled(Form != 1 || year < 2018);
    }
    // A new document made for a contractor's cards ("Do wystawienia") offers them.
    m_receivedFrom = document && !stored ? document->received_from : nullptr;
    // A contractor found for the document shown before, but not taken, must not be picked up by
    // the next press of a chooser.
    m_searched = nullptr;
    // A new document is dated today: it may not be stored without a date.
    if (document && !stored && !document->date.isValid())
        document->date = QDate::currentDate();
    TBeanEditFrameOf<TDpo>::ShowBean(bean);
    // A new document of a department with one decision takes it.
    if (document && document->Id == 0 && !document->decision && CachedList<TDecision>(clkDecisions).size() == 1)
        FDecision->setCurrentIndex(ComboIndexOfListPosition(FDecision, 0));
    if (FReceivedFrom) {
        ShowChosenBean(FReceivedFrom, m_receivedFrom.get());
        ClearReceivedFromBtn->setVisible(m_receivedFrom != nullptr);
    }
    // The header's box would otherwise keep its tick from the document shown before.
    if (KpoAvaiableGrid)
        KpoAvaiableGrid->Header->CheckBoxes.insert(5, false);
    LoadKpoOffers();
    PrintDpoBtn->setEnabled(document && document->Id > 0);
    PrintDprBtn->setEnabled(document && document->Id > 0);
    ApplyKind();
    // Runs after ApplyKind, which may just have hidden the current page, as when a DPR follows a
    // DPO whose summary was open. A new document starts on the first page, while a stored one
    // keeps the current page if it is still visible.
    if (Pager && (!stored || !Pager->isTabVisible(Pager->currentIndex())))
        Pager->setCurrentIndex(0);
    // Comes last, because a decision or person chosen by default above may make the fields differ
    // from the bean.
    CheckModified();
}

void TDpoDocumentFrame::ApplyKind()
{
    // A document of the older forms is both at once.
    const int kind = DocumentKind();
    // On the 2018 form with no kind chosen both are false, so both numbers, both print buttons and
    // both summary pages stay hidden.
    const bool dpo = Form != 3 || kind == 1;
    const bool dpr = Form != 3 || kind == 2;
    SetFieldVisible(FDpoNumber, dpo);
    SetFieldVisible(FDprNumber, dpr);
    PrintDpoBtn->setVisible(dpo);
    PrintDprBtn->setVisible(dpr);
    if (Pager && Pager->count() == 3) {
        Pager->setTabVisible(1, dpo);
        Pager->setTabVisible(2, dpr);
    }
    ShowSummaries();
}

void TDpoDocumentFrame::ShowSummaries()
{
    if (!DpoSummaryGrid)
        return;
    if (Form == 1) {
        const TDpo15Summary s = Dpo15Summary(ShownLines());
        // Both tables read one summary, and the lists say which matrix rows go to their columns.
        // The received mass comes from row 1 on the DPO, where it covers all recovery, and from
        // row 9 on the DPR, where it covers recycling only.
        FillDpo15SummaryGrid(DpoSummaryGrid, s, {1, 2, 3, 4, 5, 6, 7, 8});
        FillDpo15SummaryGrid(DprSummaryGrid, s, {9, 2, 3, 4});
    } else if (Form == 0) {
        const TDpoMatrix m = DpoOldSummary(ShownLines());
        FillDpoOldSummaryGrid(DpoSummaryGrid, m, {1, 2, 3, 4, 5, 6, 7, 8});
        FillDpoOldSummaryGrid(DprSummaryGrid, m, {9, 2, 3, 4});
    } else {
        const TDpoMatrix m = Dpo18Summary(ShownLines());
        // Matrix rows 7 and 6 hold the mass received for recovery and for recycling; the rows
        // after them in each list are the recovery kinds in the order of the captions.
        FillDpo18SummaryGrid(DpoSummaryGrid, m, {7, 3, 4, 5});
        FillDpo18SummaryGrid(DprSummaryGrid, m, {6, 1, 2});
    }
}

// The order matters for the offers: UpdateKpoOffers works out which cards are available and what
// they have left, and only then can the grid be filled from them.
void TDpoDocumentFrame::LinesChanged()
{
    ShowSummaries();
    UpdateKpoOffers();
    FillKpoOfferGrid();
    CheckModified();
}

// ---------------------------------------------------------------- parties

void TDpoDocumentFrame::TakeContrahent(const TContrahentPtr &contrahent)
{
    // Read before m_contrahent changes: the combo's choice refers to the old contractor's
    // departments, and looked up among the new ones it could name another place.
    const TContrahentDepPtr place = FContrahentDep ? ComboBean(FContrahentDep, Dpo18Places(m_contrahent)) : nullptr;
    m_contrahent = contrahent;
    ShowChosenBean(FContrahent, m_contrahent.get());
    ClearContrahentBtn->setVisible(Form != 0 && m_contrahent != nullptr);
    // The product form offers the contractor's own cards.
    if (Form == 2)
        LoadKpoOffers();
    else if (FReceivedFrom && !m_receivedFrom)
        TakeReceivedFrom(contrahent);
    // The department kept when the new contractor has it.
    const TContrahentDepList places = Dpo18Places(m_contrahent);
    if (FContrahentDep)
        FillReferenceCombo(FContrahentDep, TFirstItem::NieWybrano, TBeanList(places.begin(), places.end()),
                           Dpo18BeanId(place.get()));
    CheckModified();
}

void TDpoDocumentFrame::TakeRipok(const TContrahentPtr &contrahent)
{
    // As in TakeContrahent, the department is read against the old list first. The applicant has
    // no bearing on the cards offered, so they are not reloaded.
    const TContrahentDepPtr place = FRipokDep ? ComboBean(FRipokDep, Dpo18Places(m_ripok)) : nullptr;
    m_ripok = contrahent;
    ShowChosenBean(FRipok, m_ripok.get());
    ClearRipokBtn->setVisible(m_ripok != nullptr);
    const TContrahentDepList places = Dpo18Places(m_ripok);
    if (FRipokDep)
        FillReferenceCombo(FRipokDep, TFirstItem::NieWybrano, TBeanList(places.begin(), places.end()),
                           Dpo18BeanId(place.get()));
    CheckModified();
}

void TDpoDocumentFrame::TakeReceivedFrom(const TContrahentPtr &contrahent)
{
    // TakeContrahent also comes here while the filter is empty, so the first contractor chosen
    // offers its cards at once; a filter already set is left alone.
    m_receivedFrom = contrahent;
    ShowChosenBean(FReceivedFrom, m_receivedFrom.get());
    ClearReceivedFromBtn->setVisible(m_receivedFrom != nullptr);
    LoadKpoOffers();
    CheckModified();
}

void TDpoDocumentFrame::ClearContrahent()
{
    m_contrahent = nullptr;
    ShowChosenBean(FContrahent, nullptr);
    ClearContrahentBtn->hide();
    if (FContrahentDep)
        FillReferenceCombo(FContrahentDep, TFirstItem::NieWybrano, {}, 0);
    // The product form's offers stay as they are.
    if (Form != 2)
        LoadKpoOffers();
    CheckModified();
}

void TDpoDocumentFrame::ClearRipok()
{
    m_ripok = nullptr;
    ShowChosenBean(FRipok, nullptr);
    ClearRipokBtn->hide();
    if (FRipokDep)
        FillReferenceCombo(FRipokDep, TFirstItem::NieWybrano, {}, 0);
    CheckModified();
}

void TDpoDocumentFrame::ClearReceivedFrom()
{
    // With no contractor in the filter LoadKpoOffers finds nothing to offer, so the grid ends up
    // empty.
    m_receivedFrom = nullptr;
    ShowChosenBean(FReceivedFrom, nullptr);
    ClearReceivedFromBtn->hide();
    LoadKpoOffers();
    CheckModified();
}

// ---------------------------------------------------------------- offers and lines

void TDpoDocumentFrame::LoadKpoOffers()
{
    // Emptied before any test, so that no cards of an earlier quarter or contractor remain when
    // new ones cannot be loaded. The older form leaves right after: it has no grid, and FQuarter,
    // which is read next, is null there as well.
    Offers.clear();
    if (!KpoAvaiableGrid)
        return;
    // Counted from 0; a negative value means that no quarter is chosen, and then no card is
    // offered.
    const int quarter = RadioGroupValue(FQuarter);
    const TDpoPtr document = Bean();
    const int documentId = document ? document->Id : 0;
    if (Form == 2) {
        // The contractor's cards no other live document holds.
        if (m_contrahent && quarter >= 0)
            for (const TKpoPtr &card :
                 DpoBFInstance()->ListUncoveredQuarterKpo(m_contrahent->Id, documentId, quarter)) {
                // These cards come as plain records and are wrapped as offers, so that the same
                // grid and the same adding step serve all the forms that have them.
                auto offer = std::make_shared<TKpoForDpoDO>();
                offer->Id = card->Id;
                offer->kpo = card;
                offer->available = true;
                Offers.push_back(offer);
            }
    } else if (m_receivedFrom && quarter >= 0) {
        Offers = DpoBFInstance()->OfferedQuarterKpo(m_receivedFrom->Id, documentId, quarter);
    }
    UpdateKpoOffers();
    FillKpoOfferGrid();
}

void TDpoDocumentFrame::UpdateKpoOffers()
{
    // With "KpoMassOnDpo" 0 a card goes onto one document; with 1 its mass may be
    // split. A product card goes onto one line.
    const bool split = Form != 2 && Settings().KpoMassOnDpo != 0;
    const double scale = Form == 3 ? 1 : 1000;
    for (const TKpoForDpoDOPtr &offer : Offers) {
        offer->available = true;
        // Started afresh on each call, so no line is counted twice. A card of 2.5 Mg with 500 kg
        // confirmed leaves 2.5 * 1000 - 500 = 2000 kg, and a line of 800 kg here brings it down to
        // 1200. A card that may be split stays available even at 0; AddToListBtnClick then passes
        // over it.
        offer->remaining_mass = (offer->kpo ? offer->kpo->mass * scale : 0) - offer->confirmed_mass;
    }
    for (const TDpoElementPtr &line : ShownLines()) {
        // Lines added through the waste code chooser are made without a card, so they use up no
        // offer.
        if (!line->kpo)
            continue;
        for (const TKpoForDpoDOPtr &offer : Offers)
            if (offer->kpo && offer->kpo->Id == line->kpo->Id) {
                if (split)
                    offer->remaining_mass -= line->received_mass;
                else
                    offer->available = false;
            }
    }
}

void TDpoDocumentFrame::FillKpoOfferGrid()
{
    if (!KpoAvaiableGrid)
        return;
    // The model gets bare pointers to beans owned by Offers, so whenever Offers is emptied or
    // replaced the grid has to be filled again before it is used.
    std::vector<TBean *> shown;
    for (const TKpoForDpoDOPtr &offer : Offers)
        if (offer->available)
            shown.push_back(offer.get());
    KpoAvaiableGrid->Model->SetBeans(std::move(shown));
    KpoAvaiableGrid->UpdateStrips();
}

void TDpoDocumentFrame::AddToListBtnClick()
{
    // Without a kind the line editor would list no recovery kind, and a line could not be
    // completed.
    if (Form == 3 && DocumentKind() == 0) {
        MainServices().ShowInfo(QStringLiteral("Należy wybrać rodzaj dokumentu"));
        return;
    }
    const bool products = Form == 2;
    const bool split = !products && Settings().KpoMassOnDpo != 0;
    const double scale = Form == 3 ? 1 : 1000;
    const TDpoPtr document = Bean();
    bool added = false;
    for (const TKpoForDpoDOPtr &offer : Offers) {
        if (!offer->Selected || !offer->available)
            continue;
        offer->Selected = false;
        if (!offer->kpo || (split && offer->remaining_mass <= 0))
            continue;
        auto line = std::make_shared<TDpoElement>();
        // The temporary Id is worked out from the lines already there. Each new line is pushed
        // before the next one asks, so the Ids within one batch can take account of one another.
        line->Id = NextTempBeanId(DpoElementGrid->Elements);
        line->dpo = document ? document->Id : 0;
        line->kpo = offer->kpo;
        line->wastecode = offer->kpo->wastecode;
        // -1 means no choice yet: the rules of the packaging editors ask for both kinds when the
        // line is opened.
        line->packaging_type = -1;
        line->recycling_type = -1;
        // Where cards may be split only the rest goes onto the line, already in the document's
        // unit: with 1200 kg left of a 2500 kg card the line gets 1200. Otherwise the whole mass
        // goes, 2.5 Mg becoming 2500 kg, or staying 2.5 on the 2018 form.
        line->received_mass = split ? offer->remaining_mass : offer->kpo->mass * scale;
        // A product line keeps no recovered mass and no card number of its own.
        line->recycled_mass = products ? 0 : line->received_mass;
        line->type = products ? 1 : 0;
        if (!products)
            line->kpo_number = offer->kpo->number.text();
        line->Modified = true;
        DpoElementGrid->Elements.push_back(line);
        added = true;
    }
    // The lines were pushed straight into Elements, so the grid is marked as changed and refilled
    // by hand. The offers are then recomputed from the longer list: cards now taken leave the
    // grid, or show less mass where they may be split.
    if (added)
        DpoElementGrid->Changed = true;
    DpoElementGrid->Refill();
    UpdateKpoOffers();
    FillKpoOfferGrid();
    CheckModified();
}

void TDpoDocumentFrame::AddElementBtnClick(int type)
{
    if (Form == 3 && DocumentKind() == 0) {
        MainServices().ShowInfo(QStringLiteral("Należy wybrać rodzaj dokumentu"));
        return;
    }
    ExcludedWasteCodes().clear();
    OnWasteCodeChosen() = [this, type] {
        const TWasteCodePtr picked = ChosenWasteCode();
        // A chapter or a group is no line's code: the chooser stays.
        if (!picked || picked->level < 2)
            return;
        // The 2015 form has no source code for waste of group 19.
        if (Form == 1 && picked->code.text().startsWith(QLatin1String("19"))) {
            MainServices().ShowInfo(
                QStringLiteral("W przypadku odpadu o kodzie z grupy 19 należy podać kod odpadu, z jakiego został on "
                               "wytworzony (kod z grupy 15 01 odpadów opakowaniowych)"));
            return;
        }
        ChosenWasteCode() = nullptr;
        auto line = std::make_shared<TDpoElement>();
        line->wastecode = picked;
        line->type = type;
        // The older forms start a packaging line at glass and material recycling.
        const bool oldPackaging = type == 0 && (Form == 0 || Form == 1);
        line->packaging_type = oldPackaging ? 0 : -1;
        line->recycling_type = oldPackaging ? 0 : -1;
        line->dpo = Bean() ? Bean()->Id : 0;
        MainServices().CloseChildFrame();
        DpoElementGrid->AddElement(line);
    };
    MainServices().OpenChildFrame(fnWasteCodeChoiseFrame);
}

// ---------------------------------------------------------------- save and print

bool TDpoDocumentFrame::HasChanges()
{
    const TDpoPtr document = Bean();
    // A document not yet stored counts as changed even if nothing was typed, and so does a frame
    // without a bean.
    return TBeanEditFrameOf<TDpo>::HasChanges() || !document || document->Id == 0;
}

bool TDpoDocumentFrame::ValidateInput()
{
    if (!TBeanEditFrameOf<TDpo>::ValidateInput() || !Bean())
        return false;
    // The checks run on a copy that gets the typed fields and the shown lines, so a refusal leaves
    // the bean itself untouched.
    TDpo shown = *Bean();
    StoreFields(shown);
    shown.elements = ShownLines();
    // Each form has its own checks; the older one has only those of the base class and the check
    // of date and masses below. That check runs only if the form's own found nothing, so one
    // message is shown at a time. Its flag is true for the forms in kg.
    QString refusal = Form == 0   ? QString()
                      : Form == 3 ? Dpo18Refusal(shown)
                      : Form == 1 ? Dpo15Refusal(shown)
                                  : DpoProductRefusal(shown);
    if (refusal.isEmpty())
        refusal = DpoDateAndMassRefusal(shown, Form != 3);
    if (refusal.isEmpty())
        return true;
    MainServices().ShowInfo(refusal);
    return false;
}

void TDpoDocumentFrame::SaveBean()
{
    // The 2018 form is a DPO or a DPR, told by its kind; the older ones are both.
    SavedMessage = FKind && RadioGroupValue(FKind) == 1 ? QStringLiteral("Dokument DPR został zapisany")
                                                        : QStringLiteral("Dokument DPO został zapisany");
    // A new document takes one number for the kinds of its lines; a number typed stays.
    const TDpoPtr document = Bean();
    if (document && document->Id == 0 && Form != 0) {
        const TDpoElementList lines = ShownLines();
        // A number is needed only for the kinds of document the lines call for, and only where the
        // field is empty. If both are needed, a single number is taken and put in both fields; if
        // neither is, no number is taken.
        const TDpoNumbersNeeded needed = Form == 2 ? DpoProductNumbersNeeded(lines) : DpoNumbersNeeded(lines);
        const bool dpo = needed.dpo && FDpoNumber->text().isEmpty();
        const bool dpr = needed.dpr && FDprNumber->text().isEmpty();
        if (dpo || dpr) {
            // Has to happen before the base class saves, so that the numbers go into the document
            // together with the other fields.
            const QString number = TakeDocumentNumber(dkDpo, nullptr);
            if (dpo)
                FDpoNumber->setText(number);
            if (dpr)
                FDprNumber->setText(number);
        }
    }
    TBeanEditFrameOf<TDpo>::SaveBean();
    // The document is stored now, so the hint that a number will be given automatically no longer
    // applies.
    FDpoNumber->setPlaceholderText(QString());
    FDprNumber->setPlaceholderText(QString());
    PrintDpoBtn->setEnabled(true);
    PrintDprBtn->setEnabled(true);
    ShowSummaries();
    LoadKpoOffers();
}

void TDpoDocumentFrame::Print(bool dpr)
{
    QPushButton *button = dpr ? PrintDprBtn : PrintDpoBtn;
    // The button is off while the report is made, so a second click cannot start it again. It is
    // turned on again on both ways out, and an exception is passed on to the caller afterwards.
    button->setEnabled(false);
    TDpoReportParameter parameter;
    parameter.Dpo = ListBean ? ListBean : Bean();
    try {
        dpr ? RunDprReport(parameter) : RunDpoReport(parameter);
    } catch (...) {
        button->setEnabled(true);
        throw;
    }
    button->setEnabled(true);
}
