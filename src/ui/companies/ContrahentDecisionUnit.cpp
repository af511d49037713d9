#include "ContrahentDecisionUnit.h"

#include "BeanGridModel.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "DataUnit.h"
#include "DecisionBAUnit.h"
#include "FrameNumbers.h"
#include "MainServicesUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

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

// ================================================================ permit (frame 121)

TContrahentDecisionFrame::TContrahentDecisionFrame()
{
    resize(700, 610);
    SignEdit = AddTextField(QStringLiteral("Znak decyzji"), &TDecision::sign);
    AddTextField(QStringLiteral("Organ wydający"), &TDecision::organization);
    AddDateField(QStringLiteral("Data wydania"), &TDecision::create_date);
    AddDateField(QStringLiteral("Ważna od"), &TDecision::from_date);
    AddDateField(QStringLiteral("Ważna do"), &TDecision::expire_date);
    AddTextField(QStringLiteral("Link do decyzji"), &TDecision::cf_as_decision_location);
    AddFlagField(QStringLiteral("W"), &TDecision::produce);
    AddFlagField(QStringLiteral("Zb"), &TDecision::collect);
    AddFlagField(QStringLiteral("T"), &TDecision::transport);
    AddFlagField(QStringLiteral("Od"), &TDecision::recycle);
    AddFlagField(QStringLiteral("Un"), &TDecision::dispose);
    AddFlagField(QStringLiteral("Ok"), &TDecision::community);
    CodeGrid = AddElementGrid<TDecisionElement>(
        QStringLiteral("Kody odpadów"), &TDecision::elements,
        {RowNumberColumn(QStringLiteral("Lp."), 30),
         TextColumn<TDecisionElement>(
             QStringLiteral("Kod odpadu"), 70,
             [](const TDecisionElement &e) { return e.wastecode ? e.wastecode->code.text() : QString(); }),
         FlagColumn<TDecisionElement>(QStringLiteral("Z"), 30, [](const TDecisionElement &e) { return e.collect; }),
         FlagColumn<TDecisionElement>(QStringLiteral("T"), 30, [](const TDecisionElement &e) { return e.transport; }),
         FlagColumn<TDecisionElement>(QStringLiteral("Od"), 30, [](const TDecisionElement &e) { return e.recycle; }),
         FlagColumn<TDecisionElement>(QStringLiteral("Un"), 30, [](const TDecisionElement &e) { return e.dispose; })},
        nullptr, fnContrahentDecisionElementFrame);
    CodeGrid->NoneSelectedMessage = QStringLiteral("Należy zaznaczyć kod na liście");
    CodeGrid->DeleteQuestion = [](const TBean &bean) {
        const auto &element = static_cast<const TDecisionElement &>(bean);
        return QStringLiteral("Czy na pewno usunąć kod <sel>") +
               (element.wastecode ? element.wastecode->code.text() : QString()) + QStringLiteral("</sel>?");
    };
    CodeGrid->OpenEditor = [this](const TBeanPtr &element, std::function<void()> confirmed) {
        MainServices().OpenChildFrame(fnContrahentDecisionElementFrame);
        auto *editor = dynamic_cast<TContrahentDecisionElementFrame *>(MainServices().TopFrame());
        if (!editor)
            return;
        editor->SetDirectSave(false);
        editor->UpdateButtonCaptions();
        editor->Siblings = [this] { return CodeGrid->ShownElements(); };
        editor->OnSaved = [this, element, confirmed] {
            confirmed();
            const auto &chosen = static_cast<const TDecisionElement &>(*element);
            if (!chosen.wastecode || chosen.wastecode->level >= 2)
                return;
            // A chapter or group is not kept: its codes are, each with the
            // chosen flags and methods, also codes the permit already lists.
            TBeanList elements;
            for (const TBeanPtr &member : CodeGrid->Elements)
                if (member != element)
                    elements.push_back(member);
            for (const TDecisionElementPtr &code : ExpandContrahentGroup(chosen)) {
                code->Id = NextTempBeanId(elements);
                elements.push_back(code);
            }
            CodeGrid->Show(elements);
            CodeGrid->Changed = true;
            CheckModified();
        };
        editor->ShowBean(element);
    };
}

// ================================================================ waste code (frame 389)

TContrahentDecisionElementFrame::TContrahentDecisionElementFrame()
{
    resize(540, 360);
    WasteCodeCombo = AddReferenceField<TWasteCode>(QStringLiteral("Kod odpadu"), &TDecisionElement::wastecode, [] {
        TWasteCodeList codes;
        for (const TWasteCodePtr &code : CachedWasteCodeList())
            if (code->level <= 2)
                codes.push_back(code);
        return codes;
    });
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
    QObject::connect(WasteCodeCombo, &QComboBox::activated, WasteCodeCombo, [this] {
        TDecisionElement probe = *Bean();
        StoreFields(probe);
        if (probe.wastecode && probe.wastecode->level < 2)
            MainServices().ShowInfo(QStringLiteral("W decyzji dane zostaną zapisane dla całej grupy: ") +
                                    probe.wastecode->code.text());
    });
    AddRule(
        WasteCodeCombo, [this] { return ReferenceComboPosition(WasteCodeCombo, TFirstItem::None) >= 0; },
        QStringLiteral("Należy wybrać kod odpadu"));
    AddRule(
        collect,
        [=] { return collect->isChecked() || transport->isChecked() || recycle->isChecked() || dispose->isChecked(); },
        QStringLiteral("Należy zaznaczyć rodzaj decyzji"));
}
