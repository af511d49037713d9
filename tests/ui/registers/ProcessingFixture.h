#pragma once

// The produced-waste and processing editors opened from a KEO card as the
// user opens them (tests/fixtures/screens/72-processing.sql adds the
// installations, permits, decree entries, schemes, products and a stored
// batch of 2018 they need).
#include "TransferEntryFixture.h"

#include "BeanElementsUnit.h"
#include "BeansPlain.h"
#include "KeoElementPlantProducedUnit.h"
#include "KeoElementProcessingElementUnit.h"
#include "KeoElementProcessingProducedProductUnit.h"
#include "KeoElementProcessingUnit.h"
#include "KeoElementProducedUnit.h"
#include "MainServicesUnit.h"
#include "ProductChooserUnit.h"

#include <QFocusEvent>
#include <QTabWidget>

class ProcessingTest : public TransferEntryTest
{
protected:
    void TearDown() override
    {
        // The chooser's criteria live as long as the program: none for the next test.
        ProductChooserFilter() = TProductFilter();
        TransferEntryTest::TearDown();
    }

    static constexpr int Card2012 = 207130;     // 15 01 01
    static constexpr int Card2018 = 207101;     // 15 01 01, a communal code
    static constexpr int Concrete2018 = 207102; // 17 01 01
    static constexpr int Mixed2018 = 216301;    // 17 09 04, the stored batch
    static constexpr int Steel2018 = 216302;    // 17 04 05
    static constexpr int Concrete2019 = 207111;
    static constexpr int Batch = 216211;            // on Mixed2018
    static constexpr int ProducedConcrete = 216212; // 1,5 Mg at 30 %, the waste itself in the main warehouse
    static constexpr int ProducedSteel = 216213;    // 0,5 Mg typed, "Złom stalowy" in the yard
    static constexpr int Granulator = 216001;
    static constexpr int Press = 216002;

    TKeoElementProducedFrame *NewProduced(int card) { return NewEntry<TKeoElementProducedFrame>(card, kebProduce); }
    TKeoElementProcessingFrame *NewProcessing(int card)
    {
        return NewEntry<TKeoElementProcessingFrame>(card, kebProcessing);
    }

    // The item of a method combo whose text starts with the symbol ("R3").
    static void ChooseMethod(QComboBox *combo, const QString &symbol)
    {
        const int index = combo->findText(symbol + u' ', Qt::MatchStartsWith);
        ASSERT_GE(index, 0) << symbol.toStdString();
        combo->setCurrentIndex(index);
        Q_EMIT combo->activated(index);
    }
    // Recovery by R3 in the granulator: what a valid batch of 15 01 01 needs.
    static void InGranulator(TKeoElementProcessingFrame &editor, double mass)
    {
        Choose(editor.FProcessingType, 0);
        Choose(editor.FMethodType, 0);
        ChooseInCombo(editor.FPlant, S("Granulator"));
        ChooseMethod(editor.FRecycledMethod, S("R3"));
        editor.FMass->setValue(mass);
    }
    static void ChooseScheme(TKeoElementProcessingFrame &editor, const QString &name)
    {
        ChooseInCombo(editor.FScheme, name);
    }

    // A produced waste added through "Dodaj" and frame 132: its code picked
    // in the waste-code chooser.
    TKeoElementProcessingElementFrame *OpenNewProduced(TKeoElementProcessingFrame &editor, const QString &code)
    {
        editor.Pager->setCurrentIndex(editor.ProducedTab);
        editor.ProducedGrid->AddBtn->click();
        auto *produced = TopFrameAs<TKeoElementProcessingElementFrame>();
        EXPECT_NE(produced, nullptr);
        if (!produced || code.isEmpty())
            return produced;
        produced->ChooseWasteCodeBtn->click();
        ChooseCode(code);
        EXPECT_EQ(TopFrameAs<TKeoElementProcessingElementFrame>(), produced);
        return produced;
    }
    void AddProduced(TKeoElementProcessingFrame &editor, const QString &code, double mass, const QString &comment = {})
    {
        TKeoElementProcessingElementFrame *produced = OpenNewProduced(editor, code);
        ASSERT_NE(produced, nullptr);
        produced->FProducedMass->setValue(mass);
        if (!comment.isEmpty())
            produced->FComment->setPlainText(comment);
        produced->SaveBeanBtn->click();
        ASSERT_EQ(TopFrameAs<TKeoElementProcessingFrame>(), &editor) << LastMessage().toStdString();
    }

    // The code and mass of each live produced entry of the editor's list, in order.
    static QStringList ProducedList(TKeoElementProcessingFrame &editor)
    {
        QStringList list;
        for (const TKeoElementPtr &entry : editor.ProducedEntries())
            list << S("%1 %2").arg(entry->WasteCode ? entry->WasteCode->code.text() : S("-"),
                                   QString::number(entry->produced_mass, 'f', 4));
        return list;
    }

    // The user enters the field (the dry mass leads or follows by it).
    static void Enter(QWidget *field)
    {
        QFocusEvent focus(QEvent::FocusIn, Qt::TabFocusReason);
        QCoreApplication::sendEvent(field, &focus);
    }

    static int GlowStyle(const QWidget *button) { return button->property("glowStyle").toInt(); }
};
