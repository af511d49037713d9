/*
 * Sets up the text fields of a contact person, the rule that one of the names is filled in, and
 * the title that follows the bean.
 */
#include "PersonUnit.h"

#include "BeansCompanies.h"

TPersonFrame::TPersonFrame()
{
    SetDirectSave(false);
    CaptionLabel->setText(QStringLiteral("Osoba"));
    FName = AddTextField(QStringLiteral("Imię"), &TPerson::name);
    FSurname = AddTextField(QStringLiteral("Nazwisko"), &TPerson::surname);
    FPhone = AddTextField(QStringLiteral("Telefon służbowy"), &TPerson::phone);
    FFax = AddTextField(QStringLiteral("Faks służbowy"), &TPerson::fax);
    FEmail = AddTextField(QStringLiteral("E-mail służbowy"), &TPerson::email);
    // The two texts are joined before the test, so an empty first name with the surname "Nowak"
    // passes.
    AddRule(
        FName, [this] { return !(TextEditText(FName) + TextEditText(FSurname)).isEmpty(); },
        QStringLiteral("Należy wprowadzić imię lub nazwisko"));
}

void TPersonFrame::ShowBean(const TBeanPtr &bean)
{
    TBeanEditFrameOf<TPerson>::ShowBean(bean);
    const auto person = Bean();
    // Id 0 is titled as new even when names are filled in; without a bean the title stays.
    if (person)
        TitleLabel->setText(person->Id == 0 ? QStringLiteral("Nowa osoba")
                                            : QString(person->name) + u' ' + QString(person->surname));
}
