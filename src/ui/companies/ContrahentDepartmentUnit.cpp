/*
 * Builds the editor of one contractor department, ties its inputs to fields of TContrahentDep and
 * stores the department through TContrahentBF. The constructor sets up the fields, the BDO
 * synchronisation button, the short name rule and the Store routine. ResetFrame and ShowBean then
 * fit the panel to the user's rights and to the department shown.
 */
#include "ContrahentDepartmentUnit.h"

#include "AdministrativeSelevtionUnit.h"
#include "AppErrors.h"
#include "BusinessServices.h"
#include "ContrahentBFUnit.h"
#include "ContrahentListUnit.h"
#include "FrameNumbers.h"

#include <QFormLayout>
#include <QPlainTextEdit>
#include <QPushButton>

TContrahentDepartmentFrame::TContrahentDepartmentFrame()
{
    SetDirectSave(true);
    SavedMessage = QStringLiteral("Dane oddziału zostały zapisane");
    FShortName = AddTextField(QStringLiteral("Nazwa skrócona*"), &TContrahentDep::name);
    AddMemoField(QStringLiteral("Nazwa"), &TContrahentDep::longname);
    Area = AddPostalCodeAndCity<TContrahentDep>(*this, &TContrahentDep::postal_code, &TContrahentDep::city);
    AddTextField(QStringLiteral("Ulica"), &TContrahentDep::street);
    AddTextField(QStringLiteral("Nr domu"), &TContrahentDep::house_nr);
    AddTextField(QStringLiteral("Nr lokalu"), &TContrahentDep::flat_nr);
    AddAreaCombos<TContrahentDep>(*this, *Area, &TContrahentDep::voivodship, &TContrahentDep::poviat,
                                  &TContrahentDep::commune);
    FBdoNumber = AddTextField(QStringLiteral("Numer MPD"), &TContrahentDep::bdo_number);
    auto *synchronize = new QPushButton(QStringLiteral("Synchronizacja z BDO"), FieldsPanel);
    SetTag(synchronize, 1);
    FieldsLayout->addRow(QString(), synchronize);
    connect(synchronize, &QPushButton::clicked, this, [this] {
        RunButtonHandler([this] {
            // A department that was never stored has an Id of 0 or less, and edited fields are not
            // in the store yet, so both cases are turned away before the synchronisation panel
            // opens.
            if (HasChanges() || !Bean() || Bean()->Id <= 0) {
                MainServices().ShowInfo(QStringLiteral("Należy zapisać oddział przed synchronizacją"));
                return;
            }
            // The company id is copied from the contractor just before the panel opens; a
            // department without a contractor keeps the id it has.
            if (Bean()->contrahent)
                Bean()->bdo_company_id = Bean()->contrahent->bdo_id;
            MainServices().OpenChildFrame(fnSynchronizeContrahentDepWithBdoFrame);
        });
    });
    AddRule(
        FShortName, [this] { return !TextEditText(FShortName).trimmed().isEmpty(); },
        QStringLiteral("Należy wprowadzić skróconą nazwę"));
    Store = [](TContrahentDep &department) {
        RequireRight(kNoRightToSaveContrahent);
        // Line breaks are cut out with nothing in their place, so the two lines "ABC" and "DEF"
        // are stored as "ABCDEF".
        department.longname = QString(department.longname.text()).remove(QLatin1Char('\n')).trimmed();
        department.bdo_number = department.bdo_number.text().trimmed();
        // The service works on a shared copy. What it set there comes back into the department
        // only when the call returns; an exception skips the copying back.
        auto stored = std::make_shared<TContrahentDep>(department);
        ServiceInstance<TContrahentBF>()->StoreContrahentDepartment(stored);
        department = *stored;
    };
    resize(460, 520);
}

void TContrahentDepartmentFrame::ResetFrame()
{
    TBeanEditFrameOf<TContrahentDep>::ResetFrame();
    SaveBeanBtn->setEnabled(MayEditContrahents());
}

// The base shows the department first, then the number field is set from Bean(). It is set both
// ways, so a department without synchronisation shown after a synchronised one can be edited
// again.
void TContrahentDepartmentFrame::ShowBean(const TBeanPtr &bean)
{
    TBeanEditFrameOf<TContrahentDep>::ShowBean(bean);
    // BDO keeps the number of a synchronised place of business.
    FBdoNumber->setReadOnly(Bean() && Bean()->bdo_synchronized);
}
