#pragma once

// One choice of voivodship, poviat and commune with the address inputs that
// follow it: the three linked combos, and the postal code whose towns the
// town field offers (a code of exactly one town sets town and area at once).
// The company, department and contractor editors and the BDO linking frames
// share it; the builder helpers below bind it to a bean's members.

#include "BeanBase.h"
#include "BeanEditUnit.h"

#include <QObject>
#include <functional>

class QComboBox;
class QLineEdit;

class TAdministrativeSelevtion : public QObject
{
public:
    explicit TAdministrativeSelevtion(QObject *parent);

    // The units chosen (nil: none).
    TVoivodshipPtr Voivodship;
    TPoviatPtr Poviat;
    TCommunePtr Commune;

    QComboBox *VoivodshipCombo = nullptr;
    QComboBox *PoviatCombo = nullptr;
    QComboBox *CommuneCombo = nullptr;
    QLineEdit *PostalCodeEdit = nullptr;
    QLineEdit *CityEdit = nullptr;
    // The communes' town and rural parts (TERYT kinds 4 and 5) are listed too.
    bool AllCommuneKinds = false;
    // Runs after every choice of the user (the editor's change check).
    std::function<void()> Changed;

    // Connects the controls' signals; any of them may be missing.
    void Bind(QComboBox *voivodshipCombo, QComboBox *poviatCombo, QComboBox *communeCombo, QLineEdit *postalCodeEdit,
              QLineEdit *cityEdit);
    // Remembers the units and fills the three combos with them chosen.
    void FillAdministrativeCombos(const TCommunePtr &commune, const TPoviatPtr &poviat,
                                  const TVoivodshipPtr &voivodship);
    // The user's choices. Choosing the unit already chosen changes nothing.
    void VoivodshipChanged(int index);
    void PoviatChanged(int index);
    void CommuneChanged(int index);
    // The towns of the postal code in the town field's lookup, without
    // choosing one (a code shown from the bean).
    void FillTownLookup();
    // The code typed complete: its towns; exactly one town is taken at once.
    void PostalCodeComplete();
    // A town of the code's rows chosen: its area.
    void TownChosen(const QString &town);
    // A town typed in full rather than picked from the list counts as chosen.
    void TownTyped(const QString &text);

private:
    bool m_filling = false;
};

// A postal-code edit: two digits, hyphen, three digits. An empty code reads
// as two blanks, the hyphen and three blanks, as the program stores it.
QLineEdit *NewPostalCodeEdit(QWidget *parent);
QString PostalCodeText(const QLineEdit *edit);
// The edit shows another code than the stored one; a code with no digit typed
// is the empty one, whether the bean holds nothing or the mask's blanks.
bool PostalCodeDiffers(const QLineEdit *edit, const QString &stored);

// The postal code and the town fields of an editor (in this order) with the
// selection that the area combos of AddAreaCombos share.
template <typename T, typename P, typename C>
TAdministrativeSelevtion *AddPostalCodeAndCity(TBeanEditFrame &frame, P T::*postalCode, C T::*city)
{
    auto *selection = new TAdministrativeSelevtion(&frame);
    selection->Changed = [&frame] { frame.CheckModified(); };
    QLineEdit *postal = NewPostalCodeEdit(frame.FieldsPanel);
    frame.AddCustomField(
        QStringLiteral("Kod pocztowy"), postal, false,
        [postal, postalCode](const TBean &bean) {
            SetTextEditText(postal, QString(static_cast<const T &>(bean).*postalCode));
        },
        [postal, postalCode](TBean &bean) { static_cast<T &>(bean).*postalCode = PostalCodeText(postal); },
        [postal, postalCode](const TBean &bean) {
            return PostalCodeDiffers(postal, QString(static_cast<const T &>(bean).*postalCode));
        });
    QLineEdit *cityEdit = NewTextEdit(frame.FieldsPanel, C::MaxLength, [&frame] { frame.CheckModified(); });
    frame.AddCustomField(
        QStringLiteral("Miejscowość"), cityEdit, false,
        [cityEdit, city, selection](const TBean &bean) {
            SetTextEditText(cityEdit, QString(static_cast<const T &>(bean).*city));
            selection->FillTownLookup();
        },
        [cityEdit, city](TBean &bean) { static_cast<T &>(bean).*city = TextEditText(cityEdit); },
        [cityEdit, city](const TBean &bean) {
            return TextEditText(cityEdit) != QString(static_cast<const T &>(bean).*city);
        });
    selection->Bind(nullptr, nullptr, nullptr, postal, cityEdit);
    return selection;
}

QComboBox *NewAreaCombo(QWidget *parent);
// The unit's id, 0 for none.
int UnitId(const TVoivodshipPtr &unit);
int UnitId(const TPoviatPtr &unit);
int UnitId(const TCommunePtr &unit);

// "Województwo", "Powiat" and "Gmina" bound to the bean's three units.
template <typename T>
void AddAreaCombos(TBeanEditFrame &frame, TAdministrativeSelevtion &selection, TVoivodshipPtr T::*voivodship,
                   TPoviatPtr T::*poviat, TCommunePtr T::*commune)
{
    QComboBox *voivodshipCombo = NewAreaCombo(frame.FieldsPanel);
    QComboBox *poviatCombo = NewAreaCombo(frame.FieldsPanel);
    QComboBox *communeCombo = NewAreaCombo(frame.FieldsPanel);
    auto *s = &selection;
    frame.AddCustomField(
        QStringLiteral("Województwo"), AsWidget(voivodshipCombo), false,
        [s, voivodship, poviat, commune](const TBean &bean) {
            const T &b = static_cast<const T &>(bean);
            s->FillAdministrativeCombos(b.*commune, b.*poviat, b.*voivodship);
        },
        [s, voivodship, poviat, commune](TBean &bean) {
            T &b = static_cast<T &>(bean);
            b.*voivodship = s->Voivodship;
            b.*poviat = s->Poviat;
            b.*commune = s->Commune;
        },
        [s, voivodship, poviat, commune](const TBean &bean) {
            const T &b = static_cast<const T &>(bean);
            return UnitId(s->Voivodship) != UnitId(b.*voivodship) || UnitId(s->Poviat) != UnitId(b.*poviat) ||
                   UnitId(s->Commune) != UnitId(b.*commune);
        });
    // The voivodship's binding covers all three.
    const auto none = [](const TBean &) {};
    const auto noStore = [](TBean &) {};
    const auto same = [](const TBean &) { return false; };
    frame.AddCustomField(QStringLiteral("Powiat"), AsWidget(poviatCombo), false, none, noStore, same);
    frame.AddCustomField(QStringLiteral("Gmina"), AsWidget(communeCombo), false, none, noStore, same);
    selection.Bind(voivodshipCombo, poviatCombo, communeCombo, selection.PostalCodeEdit, selection.CityEdit);
}
