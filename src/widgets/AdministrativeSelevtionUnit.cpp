/*
 * Keeps a chosen voivodship, poviat and commune in step with three linked combos, a postal code
 * field and a town field. Bind comes first, because the handlers reach the controls through the
 * members it sets. A choice in a combo refills the combos below it, drops the units held for them
 * and ends with Changed; a postal code or a town works the other way, taking the area from a
 * matching entry of PostalCodeRows. While the code itself refills combos, m_filling is set so that
 * their signals are not taken for choices of the user.
 */
#include "AdministrativeSelevtionUnit.h"

#include "BeansDictionaries.h"
#include "ComboUtils.h"
#include "DataUnit.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>
#include <algorithm>

TAdministrativeSelevtion::TAdministrativeSelevtion(QObject *parent) : QObject(parent) {}

// A null argument keeps the control bound earlier, so the postal code and town can be bound first
// and the combos in a later call.
void TAdministrativeSelevtion::Bind(QComboBox *voivodshipCombo, QComboBox *poviatCombo, QComboBox *communeCombo,
                                    QLineEdit *postalCodeEdit, QLineEdit *cityEdit)
{
    // Each control is connected once, however often it is bound.
    if (voivodshipCombo && voivodshipCombo != VoivodshipCombo)
        connect(voivodshipCombo, &QComboBox::currentIndexChanged, this, [this](int i) { VoivodshipChanged(i); });
    if (poviatCombo && poviatCombo != PoviatCombo)
        connect(poviatCombo, &QComboBox::currentIndexChanged, this, [this](int i) { PoviatChanged(i); });
    if (communeCombo && communeCombo != CommuneCombo)
        connect(communeCombo, &QComboBox::currentIndexChanged, this, [this](int i) { CommuneChanged(i); });
    // textEdited follows typing but not setText, so showing a bean's code chooses no area. The
    // mask accepts the input only with all five digits: 12-34 does nothing yet, 12-345 starts the
    // lookup.
    if (postalCodeEdit && postalCodeEdit != PostalCodeEdit)
        connect(postalCodeEdit, &QLineEdit::textEdited, this, [this] {
            if (PostalCodeEdit->hasAcceptableInput())
                PostalCodeComplete();
        });
    if (cityEdit && cityEdit != CityEdit)
        connect(cityEdit, &QLineEdit::textEdited, this, [this](const QString &text) { TownTyped(text); });
    // Assigned after the comparisons above, which need the previous pointers to tell a new control
    // from one already connected.
    VoivodshipCombo = voivodshipCombo ? voivodshipCombo : VoivodshipCombo;
    PoviatCombo = poviatCombo ? poviatCombo : PoviatCombo;
    CommuneCombo = communeCombo ? communeCombo : CommuneCombo;
    PostalCodeEdit = postalCodeEdit ? postalCodeEdit : PostalCodeEdit;
    CityEdit = cityEdit ? cityEdit : CityEdit;
}

void TAdministrativeSelevtion::FillAdministrativeCombos(const TCommunePtr &commune, const TPoviatPtr &poviat,
                                                        const TVoivodshipPtr &voivodship)
{
    // Stored before the check for combos, so the choice is kept even where they are not bound.
    // Changed is left to the callers.
    Voivodship = voivodship;
    Poviat = poviat;
    Commune = commune;
    if (!VoivodshipCombo || !PoviatCombo || !CommuneCombo)
        return;
    m_filling = true;
    // The unit's list is read on first use, so the chosen ones can be listed.
    if (voivodship)
        LoadPoviats(*voivodship);
    if (poviat)
        LoadCommunes(*poviat);
    ::FillAdministrativeCombos(VoivodshipCombo, PoviatCombo, CommuneCombo, AllCommuneKinds, commune, poviat,
                               voivodship);
    m_filling = false;
}

void TAdministrativeSelevtion::VoivodshipChanged(int)
{
    const TVoivodshipPtr chosen = ChosenVoivodship(VoivodshipCombo);
    if (m_filling || chosen == Voivodship)
        return;
    // Refilling moves the lower combos' indexes, which would otherwise run PoviatChanged and
    // CommuneChanged halfway through, with the old units still stored.
    m_filling = true;
    FillPoviatCombo(ComboListPosition(VoivodshipCombo), PoviatCombo, CommuneCombo);
    m_filling = false;
    // All three units are settled before Changed runs, since the editor's check reads them
    // together.
    Voivodship = chosen;
    Poviat = nullptr;
    Commune = nullptr;
    if (Changed)
        Changed();
}

void TAdministrativeSelevtion::PoviatChanged(int)
{
    const TPoviatPtr chosen = ChosenPoviat(VoivodshipCombo, PoviatCombo);
    if (m_filling || chosen == Poviat)
        return;
    m_filling = true;
    FillCommuneCombo(ComboListPosition(PoviatCombo), VoivodshipCombo, AllCommuneKinds, CommuneCombo);
    m_filling = false;
    Poviat = chosen;
    Commune = nullptr;
    if (Changed)
        Changed();
}

void TAdministrativeSelevtion::CommuneChanged(int)
{
    const TCommunePtr chosen = ChosenCommune(VoivodshipCombo, PoviatCombo, CommuneCombo);
    if (m_filling || chosen == Commune)
        return;
    Commune = chosen;
    if (Changed)
        Changed();
}

void TAdministrativeSelevtion::FillTownLookup()
{
    if (!PostalCodeEdit || !CityEdit)
        return;
    FillPostalCodeLookup(PostalCodeEdit->text(), CityEdit);
    // Connected after the fill, to the completer the field has by then.
    connect(CityEdit->completer(), qOverload<const QString &>(&QCompleter::activated), this,
            [this](const QString &town) { TownChosen(town); });
}

void TAdministrativeSelevtion::PostalCodeComplete()
{
    FillTownLookup();
    const TPnaList &rows = PostalCodeRows();
    if (rows.empty())
        return;
    if (rows.size() == 1) {
        // setText does not emit textEdited, so TownTyped will not run and the area has to be set
        // by a direct call.
        CityEdit->setText(rows.front()->city);
        TownChosen(rows.front()->city);
        return;
    }
    // Towns of one commune: the area is known before the town is chosen.
    const TPnaPtr &first = rows.front();
    // Rows with commune ids 12, 12, 12 give the area and leave the town open; 12, 12, 15 give
    // nothing, nor does an id of 0.
    const bool oneCommune = first->commune_id > 0 &&
                            std::all_of(rows.begin(), rows.end(),
                                        [&first](const TPnaPtr &row) { return row->commune_id == first->commune_id; });
    if (!oneCommune)
        return;
    FillAdministrativeCombos(first->commune, first->poviat, first->voivodship);
    if (Changed)
        Changed();
}

// The name must match exactly, and the first matching row decides the area.
void TAdministrativeSelevtion::TownChosen(const QString &town)
{
    for (const TPnaPtr &row : PostalCodeRows()) {
        if (row->city != town)
            continue;
        // A locked choice (a commune in use) stays as it is.
        if (VoivodshipCombo && !VoivodshipCombo->isEnabled())
            return;
        FillAdministrativeCombos(row->commune, row->poviat, row->voivodship);
        if (Changed)
            Changed();
        return;
    }
}

void TAdministrativeSelevtion::TownTyped(const QString &text)
{
    // Only the rows of the code in this editor's box count: the rows are shared.
    const QString typed = text.trimmed();
    if (typed.isEmpty() || !PostalCodeEdit)
        return;
    for (const TPnaPtr &row : PostalCodeRows())
        if (row->postal_code == PostalCodeText(PostalCodeEdit) && row->city.compare(typed, Qt::CaseInsensitive) == 0) {
            // Passes the row's own spelling, as TownChosen compares exactly while typing ignores
            // case. If the commune is already the chosen one, the combos are left alone.
            if (UnitId(Commune) != row->commune_id)
                TownChosen(row->city);
            return;
        }
}

QLineEdit *NewPostalCodeEdit(QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setInputMask(QStringLiteral("99-999; "));
    edit->setMaximumWidth(80);
    return edit;
}

// displayText keeps the mask's blanks, which text() would strip.
QString PostalCodeText(const QLineEdit *edit)
{
    // The mask's blanks stand in the text as the program stores them.
    return edit->displayText();
}

namespace {

// An untouched mask trims to "-" and becomes empty, so it equals a stored empty string. A partial
// code such as "12-" is kept and counts as typed.
QString TypedPostalCode(const QString &text)
{
    QString code = text.trimmed();
    return code == QLatin1String("-") ? QString() : code;
}

} // namespace

bool PostalCodeDiffers(const QLineEdit *edit, const QString &stored)
{
    return TypedPostalCode(PostalCodeText(edit)) != TypedPostalCode(stored);
}

QComboBox *NewAreaCombo(QWidget *parent)
{
    auto *combo = new QComboBox(parent);
    combo->setMinimumWidth(200);
    return combo;
}

// Comparing ids instead of pointers lets two objects of the same unit count as equal.
int UnitId(const TVoivodshipPtr &unit)
{
    return unit ? unit->Id : 0;
}

int UnitId(const TPoviatPtr &unit)
{
    return unit ? unit->Id : 0;
}

int UnitId(const TCommunePtr &unit)
{
    return unit ? unit->Id : 0;
}
