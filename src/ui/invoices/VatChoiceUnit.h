#pragma once

#include "BeanEditUnit.h"
#include "BeansInvoices.h"

#include <QComboBox>
#include <memory>

// The VAT rate, exemption reason and GTU code of an invoice line or an
// article, chosen in three combos: the reasons' combo is shown only for a
// rate that has reasons.
class TVatChoice
{
public:
    TVatRatePtr Rate;
    TVatExPtr Ex;
    TVatGtuPtr Gtu;
    QComboBox *RateCombo = nullptr;
    QComboBox *ExCombo = nullptr;
    QComboBox *GtuCombo = nullptr;
    // A rate chosen, a reason changes with it: the rate's only reason (else none).
    bool TakeOnlyReason = false;

    // The rates of the period and the GTU codes.
    void Fill();
    void Show(TBeanEditFrame &editor);
    // A rate of the period is chosen in its combo.
    bool RateChosen() const;
    void RatePicked(TBeanEditFrame &editor);
    void ExPicked();
    void GtuPicked();
    bool Differs(const TVatRatePtr &rate, const TVatExPtr &ex, const TVatGtuPtr &gtu) const;
};

// The three combos ("Stawka VAT", `exCaption`, "GTU") bound to the bean's
// vat_rate, vat_ex and gtu.
template <typename T> std::shared_ptr<TVatChoice> AddVatChoice(TBeanEditFrameOf<T> &editor, const QString &exCaption)
{
    auto choice = std::make_shared<TVatChoice>();
    TVatChoice *c = choice.get();
    c->RateCombo = new QComboBox(editor.FieldsPanel);
    c->RateCombo->setObjectName(QStringLiteral("FVatRate"));
    editor.AddCustomField(
        QStringLiteral("Stawka VAT"), c->RateCombo, true,
        [c, &editor](const TBean &bean) {
            const T &item = static_cast<const T &>(bean);
            c->Rate = item.vat_rate;
            c->Ex = item.vat_ex;
            c->Gtu = item.gtu;
            c->Show(editor);
        },
        [c](TBean &bean) {
            T &item = static_cast<T &>(bean);
            item.vat_rate = c->Rate;
            item.vat_ex = c->Ex;
            item.gtu = c->Gtu;
        },
        [c](const TBean &bean) {
            const T &item = static_cast<const T &>(bean);
            return c->Differs(item.vat_rate, item.vat_ex, item.gtu);
        });
    const auto unbound = [&editor](const QString &caption, QComboBox *combo) {
        editor.AddCustomField(
            caption, combo, false, [](const TBean &) {}, [](TBean &) {}, [](const TBean &) { return false; });
    };
    c->ExCombo = new QComboBox(editor.FieldsPanel);
    c->ExCombo->setObjectName(QStringLiteral("FVatEx"));
    unbound(exCaption, c->ExCombo);
    c->GtuCombo = new QComboBox(editor.FieldsPanel);
    c->GtuCombo->setObjectName(QStringLiteral("FGtu"));
    unbound(QStringLiteral("GTU"), c->GtuCombo);
    QObject::connect(c->RateCombo, &QComboBox::activated, &editor, [c, &editor] { c->RatePicked(editor); });
    QObject::connect(c->ExCombo, &QComboBox::activated, &editor, [c, &editor] {
        c->ExPicked();
        editor.CheckModified();
    });
    QObject::connect(c->GtuCombo, &QComboBox::activated, &editor, [c, &editor] {
        c->GtuPicked();
        editor.CheckModified();
    });
    return choice;
}
