/*
 * Edits a contractor's permit and the waste codes it lists. Codes reach CodeGrid by two ways: the
 * add button, which runs a chooser and then the code's editor, and the import of a workbook. A
 * chosen chapter or group is replaced on confirmation by its single codes through
 * ExpandContrahentGroup, while the import skips codes already held. New elements get temporary
 * Ids, drawn from the list they join so that they stay distinct until the permit is saved.
 */
#include "ContrahentDecisionUnit.h"

#include "BeanGridModel.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "DataUnit.h"
#include "DecisionBAUnit.h"
#include "FrameNumbers.h"
#include "MainServicesUnit.h"
#include "PermitWasteCodesSheetUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

// Copies the element once for each code of its group, so flags and methods carry over and only the
// waste code changes. The copies leave with Id 0; the caller must number them before they join a
// list. An element without a waste code gives an empty list.
TDecisionElementList ExpandContrahentGroup(const TDecisionElement &element)
{
    TDecisionElementList elements;
    if (!element.wastecode)
        return elements;
    for (const TWasteCodePtr &wasteCode : CodesOfGroup(CachedWasteCodeList(), *element.wastecode)) {
        auto added = std::make_shared<TDecisionElement>(element);
        added->Id = 0;
        added->wastecode = wasteCode;
        added->Modified = true;
        elements.push_back(added);
    }
    return elements;
}

// Answers a reference to one function-local static, so assigning to the result replaces the file
// dialog for all later imports.
std::function<QString()> &PermitCodesFileChooser()
{
    static std::function<QString()> chooser = [] {
        return QFileDialog::getOpenFileName(nullptr, QStringLiteral("Import kodów odpadów"), {},
                                            QStringLiteral("Arkusze (*.xlsx *.xls)"));
    };
    return chooser;
}

// ================================================================ permit (frame 121)

TContrahentDecisionFrame::TContrahentDecisionFrame()
{
    resize(620, 520);
    CaptionLabel->setText(QStringLiteral("Decyzja"));
    AddPage(QStringLiteral("Dane\npodstawowe"));
    AddSignFields();
    AddDateFields(QStringLiteral("Ważna od"), QStringLiteral("Ważna do"));
    AddTextField(QStringLiteral("Link do decyzji"), &TDecision::cf_as_decision_location);
    AddActivityGroup(QStringLiteral("Rodzaj działalności"), true, QString());
    AddPage(QStringLiteral("Kody\nodpadów"));
    CodeGrid = AddElementGrid<TDecisionElement>(
        QString(), &TDecision::elements,
        {RowNumberColumn(QStringLiteral("Lp."), 30),
         TextColumn<TDecisionElement>(
             QStringLiteral("Kod odpadu"), 70,
             [](const TDecisionElement &e) { return e.wastecode ? e.wastecode->code.text() : QString(); }),
         FlagColumn<TDecisionElement>(QStringLiteral("Z"), 30, [](const TDecisionElement &e) { return e.collect; }),
         FlagColumn<TDecisionElement>(QStringLiteral("T"), 30, [](const TDecisionElement &e) { return e.transport; }),
         FlagColumn<TDecisionElement>(QStringLiteral("Od"), 30, [](const TDecisionElement &e) { return e.recycle; }),
         FlagColumn<TDecisionElement>(QStringLiteral("Un"), 30, [](const TDecisionElement &e) { return e.dispose; })},
        nullptr, fnContrahentDecisionElementFrame);
    CodeGrid->setToolTip(QStringLiteral("Kody z zezwolenia kontrahenta, które prawnie może odbierać. Przekazanie "
                                        "odpadu nie uprawnionej firmie jest zagrożone administracyjną karą pieniężną "
                                        "w wysokości 10 000 zł"));
    CodeGrid->NoSelectionMessage = QStringLiteral("Należy zaznaczyć kod na liście");
    CodeGrid->DeletedMessage = QStringLiteral("Kod został usunięty");
    CodeGrid->DeleteQuestion = [](const TBean &bean) {
        const auto &element = static_cast<const TDecisionElement &>(bean);
        return QStringLiteral("Czy na pewno usunąć kod <sel>") +
               (element.wastecode ? element.wastecode->code.text() : QString()) + QStringLiteral("</sel>?");
    };
    // Runs for the code's editor when it is opened from the grid and attaches the group expansion
    // to its confirmation.
    OpenMembersIn<TContrahentDecisionElementFrame>(
        CodeGrid, fnContrahentDecisionElementFrame, [this](TContrahentDecisionElementFrame &editor) {
            // A chapter or group is not kept: its codes are, each with the
            // chosen flags and methods, also codes the permit already lists.
            ExpandGroupOnConfirm<TContrahentDecisionElementFrame>(
                CodeGrid, editor,
                [](const TBeanPtr &chosen, const TBeanList &members, TBeanList &result) {
                    const auto *element = static_cast<const TDecisionElement *>(chosen.get());
                    // False means no expansion, and the element stays as a single code. Levels 0
                    // and 1 are expanded; level 2 and deeper are kept as chosen.
                    if (!element || !element->wastecode || element->wastecode->level >= 2)
                        return false;
                    // The other members are carried over first and the group's own element is left
                    // out, as its codes take its place.
                    for (const TBeanPtr &member : members)
                        if (member != chosen)
                            result.push_back(member);
                    for (const TDecisionElementPtr &code : ExpandContrahentGroup(*element)) {
                        // The Id is drawn from the result as it stands, so each code must be
                        // pushed before the next one is numbered; otherwise two codes could share
                        // an Id.
                        code->Id = NextTempBeanId(result);
                        result.push_back(code);
                    }
                    return true;
                },
                [this] { CheckModified(); });
        });
    ExcelImportBtn = new QPushButton(QStringLiteral("Import"), CodeGrid);
    ExcelImportBtn->setToolTip(QStringLiteral("Umożliwia import z pliku Excela, w którym lista importowanych kodów "
                                              "znajduje się w pierwszej kolumnie."));
    // The button goes right behind the delete button. Should that button not be in the layout
    // found, indexOf gives -1 and the import button lands at position 0.
    if (auto *buttons = CodeGrid->findChild<QHBoxLayout *>())
        buttons->insertWidget(buttons->indexOf(CodeGrid->DeleteBtn) + 1, ExcelImportBtn);
    QObject::connect(ExcelImportBtn, &QPushButton::clicked, CodeGrid,
                     [this] { RunButtonHandler([this] { ExcelImportBtnClick(); }); });
    // "Dodaj": the chooser, then the code's editor in its place.
    QObject::disconnect(CodeGrid->AddBtn, nullptr, nullptr, nullptr);
    QObject::connect(CodeGrid->AddBtn, &QPushButton::clicked, CodeGrid, [this] {
        RunButtonHandler([this] {
            // The selection is cleared first, so the new code is not taken for an edit of the
            // selected one.
            CodeGrid->SelectElement(nullptr);
            ChooseWasteCodeForPermit([this](const TWasteCodePtr &chosen) {
                TellGroupChoice(chosen);
                auto element = std::make_shared<TDecisionElement>();
                element->wastecode = chosen;
                AddChosenElement(*CodeGrid, element);
            });
        });
    });
}

// Reads the codes from the chosen file, appends those the grid lacks and reports how many were
// added. A cancelled dialog ends it silently.
void TContrahentDecisionFrame::ExcelImportBtnClick()
{
    const QString file = PermitCodesFileChooser()();
    if (file.isEmpty())
        return;
    TDecisionElementList read;
    const QString result = ReadPermitWasteCodesFromXls(file, read);
    // Anything but "ok" is the reader's message for the user; nothing is added then, even if some
    // codes were read.
    if (result != QLatin1String("ok")) {
        MainServices().ShowInfo(result);
        return;
    }
    // A code the permit lists already (a removed one too) is not added again.
    int added = 0;
    // Each accepted element joins CodeGrid->Elements at once, so a code that occurs twice in the
    // workbook is found listed the second time and added once. The comparison is by the waste
    // code's Id and relies on every element read having a waste code.
    for (const TDecisionElementPtr &element : read) {
        bool listed = false;
        for (const TBeanPtr &held : CodeGrid->Elements) {
            const auto &code = static_cast<const TDecisionElement &>(*held).wastecode;
            listed = listed || (code && code->Id == element->wastecode->Id);
        }
        if (listed)
            continue;
        element->Id = NextTempBeanId(CodeGrid->Elements);
        // A permit not yet bound to a bean gives 0 here.
        element->decision_id = Bean() ? Bean()->Id : 0;
        element->Modified = true;
        CodeGrid->Elements.push_back(element);
        ++added;
    }
    // With nothing added the grid stays untouched, so an import without new codes does not mark
    // the permit as modified.
    if (added > 0) {
        CodeGrid->Changed = true;
        CodeGrid->Refill();
        CheckModified();
    }
    // The Polish noun follows the count: 3 gives "Dodano 3 kody odpadów", 7 gives "Dodano 7 kodów
    // odpadów".
    MainServices().ShowInfo(added == 0   ? QStringLiteral("We wskazanym pliku nie znaleziono nowych kodów odpadów")
                            : added == 1 ? QStringLiteral("Dodano jeden kod odpadu")
                            : added < 5  ? QStringLiteral("Dodano %1 kody odpadów").arg(added)
                                         : QStringLiteral("Dodano %1 kodów odpadów").arg(added));
}

void TContrahentDecisionFrame::ResetFrame()
{
    TPermitEditFrame::ResetFrame();
    // The pager keeps its page between uses, so the frame is put back on the basic data.
    Pager->setCurrentIndex(0);
}

// ================================================================ waste code (frame 389)

TContrahentDecisionElementFrame::TContrahentDecisionElementFrame()
{
    resize(480, 300);
    CaptionLabel->setText(QStringLiteral("Kod odpadu"));
    QCheckBox *collect = AddFlagField(QStringLiteral("Zbieranie"), &TDecisionElement::collect);
    QCheckBox *transport = AddFlagField(QStringLiteral("Transport"), &TDecisionElement::transport);
    QCheckBox *recycle = AddFlagField(QStringLiteral("Odzysk"), &TDecisionElement::recycle);
    QCheckBox *dispose = AddFlagField(QStringLiteral("Unieszkodliwianie"), &TDecisionElement::dispose);
    AddReferenceField<TRecyclingMethod>(
        QStringLiteral("Metoda"), &TDecisionElement::recycling_method, [] { return CachedRecyclingMethodList(); },
        TFirstItem::Brak);
    AddReferenceField<TDisposalMethod>(
        QStringLiteral("Metoda"), &TDecisionElement::disposal_method, [] { return CachedDisposalMethodList(); },
        TFirstItem::Brak);
    // At least one of the four kinds of activity must be ticked; the rule is tied to the first
    // check box, though it reads all four.
    AddRule(
        collect,
        [=] { return collect->isChecked() || transport->isChecked() || recycle->isChecked() || dispose->isChecked(); },
        QStringLiteral("Należy zaznaczyć rodzaj decyzji"));
}

void TContrahentDecisionElementFrame::ShowBean(const TBeanPtr &bean)
{
    // The base call comes first because the title below is read from Bean().
    TDecisionMemberFrame<TDecisionElement>::ShowBean(bean);
    TitleLabel->setText(Bean() ? WasteCodeTitle(Bean()->wastecode) : QString());
}
