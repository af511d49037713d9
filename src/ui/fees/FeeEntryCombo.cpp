#include "FeeEntryCombo.h"

#include "BeanEditUnit.h"
#include "ComboUtils.h"
#include "DocumentsFolder.h"
#include "FrameNumbers.h"
#include "MainServicesUnit.h"
#include "PrintFuelUnit.h"

#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

void HideComboItem(QComboBox *combo, int index)
{
    if (auto *view = qobject_cast<QListView *>(combo->view()))
        view->setRowHidden(index, true);
}

int ComboItemId(const QComboBox *combo)
{
    return combo->currentIndex() >= 0 ? combo->currentData().toInt() : 0;
}

QString UsePeriodText(const QDate &start, const QDate &end)
{
    return QStringLiteral("(%1  -  %2)")
        .arg(DateCellText(start), end.isValid() ? DateCellText(end) : QStringLiteral(" "));
}

std::function<QString(bool, const QString &)> &FeeSheetFileChooser()
{
    static std::function<QString(bool, const QString &)> chooser = [](bool save, const QString &title) {
        const QString filter = QStringLiteral("Arkusze (*.xlsx *.xls)");
        return save ? QFileDialog::getSaveFileName(nullptr, title, InDocumentsFolder(QStringLiteral("pojazdy.xlsx")),
                                                   filter, nullptr, QFileDialog::DontConfirmOverwrite)
                    : QFileDialog::getOpenFileName(nullptr, title, {}, filter);
    };
    return chooser;
}

void PlaceButtonsBelow(const QPushButton *above, int left, const QList<QPushButton *> &buttons)
{
    int top = above->y() + above->height() + 10;
    for (QPushButton *button : buttons) {
        button->move(left, top);
        button->resize(above->width(), above->height());
        top += above->height() + 10;
    }
}

TPlainTreeChooser BuildPlainTreeChooser(QWidget *panel, const QString &caption, const QString &column,
                                        const QString &stem)
{
    TPlainTreeChooser parts;
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(10, 10, 10, 10);
    auto *label = new QLabel(caption, panel);
    label->setObjectName(stem + QStringLiteral("Caption"));
    layout->addWidget(label);
    parts.Tree = new QTreeWidget(panel);
    parts.Tree->setObjectName(stem + QStringLiteral("Tree"));
    parts.Tree->setHeaderLabels({column});
    parts.Tree->setWordWrap(true);
    parts.Tree->header()->setStretchLastSection(true);
    layout->addWidget(parts.Tree, 1);
    auto *buttons = new QHBoxLayout;
    parts.Select = new QPushButton(QStringLiteral("Wybierz"), panel);
    parts.Select->setObjectName(QStringLiteral("Select") + stem + QStringLiteral("Button"));
    parts.Collapse = new QPushButton(QStringLiteral("Zwiń "), panel);
    parts.Collapse->setObjectName(QStringLiteral("Collapse") + stem + QStringLiteral("Tree"));
    QObject::connect(parts.Collapse, &QPushButton::clicked, parts.Tree, &QTreeWidget::collapseAll);
    parts.Back = new QPushButton(QStringLiteral("Powrót"), panel);
    parts.Back->setObjectName(QStringLiteral("BackButton"));
    QObject::connect(parts.Back, &QPushButton::clicked, panel, [] { MainServices().CloseChildFrame(); });
    buttons->addWidget(parts.Select);
    buttons->addWidget(parts.Collapse);
    buttons->addStretch();
    buttons->addWidget(parts.Back);
    layout->addLayout(buttons);
    return parts;
}

TDepartmentPtr ChosenDepartment(const QComboBox *combo)
{
    return ComboBean(combo, CachedCompanyDepartments());
}

QComboBox *AddSourceDepartmentField(TBeanEditFrame &frame, std::function<TDepartmentPtr(const TBean &)> get,
                                    std::function<void(TBean &, const TDepartmentPtr &)> set)
{
    auto *combo = new QComboBox(frame.FieldsPanel);
    combo->setObjectName(QStringLiteral("FDepartment"));
    combo->setFixedWidth(250);
    QObject::connect(combo, &QComboBox::activated, &frame, [&frame] { frame.CheckModified(); });
    frame.AddCustomField(
        QStringLiteral("Oddział"), combo, true,
        [combo, get](const TBean &bean) {
            PopulateDepartmentCombo(combo);
            const TDepartmentPtr chosen = get(bean);
            const TDepartmentList &departments = CachedCompanyDepartments();
            int position = -1;
            for (std::size_t i = 0; chosen && i < departments.size(); ++i)
                if (departments[i]->Id == chosen->Id)
                    position = int(i);
            combo->setCurrentIndex(ComboIndexOfListPosition(combo, position));
        },
        [combo, set](TBean &bean) { set(bean, ChosenDepartment(combo)); },
        [combo, get](const TBean &bean) { return IdOf(ChosenDepartment(combo)) != IdOf(get(bean)); });
    return combo;
}

QPushButton *AddUseReportButton(QWidget *panel, std::function<void(const QDate &from, const QDate &to)> print)
{
    auto *button = new QPushButton(QStringLiteral("Raport..."), panel);
    button->setObjectName(QStringLiteral("PrintBtn"));
    QObject::connect(button, &QPushButton::clicked, panel, [print = std::move(print)] {
        OnPrintDateRange() = print;
        MainServices().OpenChildFrame(fnPrintFuelFrame);
    });
    return button;
}
