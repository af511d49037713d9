/*
 * Builds the three area combos for an editor and moves their choices between screen and bean.
 * BindAreaCombos creates them and wires the cascade, ShowAreaCombos fills them from a bean,
 * StoreAreaCombos writes the choices back, and AreaCombosDiffer tells whether screen and bean
 * disagree. TAreaEditFrameOf hands the last three to the editor as one entry of Fields, so the
 * area is shown, stored and compared as a unit.
 */
#pragma once

// The voivodship, poviat and commune of a contractor or a contractor's
// department as three cascading combos bound to the bean's members.
#include "BeanEditUnit.h"
#include "ComboUtils.h"

#include <QComboBox>

struct TAreaCombos
{
    QComboBox *Voivodship = nullptr;
    QComboBox *Poviat = nullptr;
    QComboBox *Commune = nullptr;
};

// `Add` adds a labelled combo to the editor and answers it.
template <typename Add> TAreaCombos BindAreaCombos(Add add, std::function<void()> changed)
{
    // Braced initialisers run left to right, so the rows are added in the order voivodship,
    // poviat, commune.
    TAreaCombos combos{add(QStringLiteral("Województwo")), add(QStringLiteral("Powiat")), add(QStringLiteral("Gmina"))};
    // QComboBox::activated fires only on a user's choice, so filling the combos from code does not
    // report a change. The combos are captured by value because the local struct is gone when the
    // signal comes.
    QObject::connect(combos.Voivodship, &QComboBox::activated, combos.Voivodship, [combos, changed](int index) {
        FillPoviatCombo(index, combos.Poviat, combos.Commune);
        changed();
    });
    QObject::connect(combos.Poviat, &QComboBox::activated, combos.Poviat, [combos, changed](int index) {
        // A poviat index has meaning only within the chosen voivodship, so that combo is passed
        // along.
        FillCommuneCombo(index, combos.Voivodship, false, combos.Commune);
        changed();
    });
    QObject::connect(combos.Commune, &QComboBox::activated, combos.Commune, [changed](int) { changed(); });
    return combos;
}

template <typename T> void ShowAreaCombos(const TAreaCombos &combos, const T &bean)
{
    // The bean's units go in smallest first, the reverse of the combos' order.
    FillAdministrativeCombos(combos.Voivodship, combos.Poviat, combos.Commune, false, bean.commune, bean.poviat,
                             bean.voivodship);
}

template <typename T> void StoreAreaCombos(const TAreaCombos &combos, T &bean)
{
    bean.voivodship = ChosenVoivodship(combos.Voivodship);
    bean.poviat = ChosenPoviat(combos.Voivodship, combos.Poviat);
    bean.commune = ChosenCommune(combos.Voivodship, combos.Poviat, combos.Commune);
}

template <typename T> bool AreaCombosDiffer(const TAreaCombos &combos, const T &bean)
{
    // A missing unit counts as Id 0, so nothing chosen equals a null member, while nothing chosen
    // against a poviat with Id 7 compares 0 with 7 and differs.
    const auto id = [](const auto &unit) { return unit ? unit->Id : 0; };
    return id(ChosenVoivodship(combos.Voivodship)) != id(bean.voivodship) ||
           id(ChosenPoviat(combos.Voivodship, combos.Poviat)) != id(bean.poviat) ||
           id(ChosenCommune(combos.Voivodship, combos.Poviat, combos.Commune)) != id(bean.commune);
}

// An editor with the three combos among its fields.
template <typename T> class TAreaEditFrameOf : public TBeanEditFrameOf<T>
{
protected:
    using Base = TBeanEditFrameOf<T>;

    TAreaCombos AddAreaFields()
    {
        const TAreaCombos combos = BindAreaCombos(
            [this](const QString &caption) {
                auto *combo = new QComboBox(this->FieldsPanel);
                this->AddFieldRow(caption, combo, false);
                return combo;
            },
            [this] { this->CheckModified(); });
        // A single entry covers all three combos, since a poviat or commune can be read only
        // together with the combos above it.
        this->Fields.push_back({combos.Voivodship,
                                [combos](const TBean &bean) { ShowAreaCombos(combos, Base::Of(bean)); },
                                [combos](TBean &bean) { StoreAreaCombos(combos, Base::Of(bean)); },
                                [combos](const TBean &bean) { return AreaCombosDiffer(combos, Base::Of(bean)); }});
        return combos;
    }
};
