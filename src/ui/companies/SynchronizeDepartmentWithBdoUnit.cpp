/*
 * Ties a department of the user's own company to a BDO place of business. ShowBean reloads the
 * department and resets the picker, SearchDepartmentBtnClick looks for places under the company's
 * BDO id, and ConnectBtnClick links the chosen place if it is free. The picker's ChosenPlace is
 * what passes from the search to the link.
 */
#include "SynchronizeDepartmentWithBdoUnit.h"

#include "BdoLinkDBUnit.h"
#include "BusinessServices.h"
#include "CompanyBFUnit.h"
#include "DataUnit.h"

TSynchronizeDepartmentWithBdoFrame::TSynchronizeDepartmentWithBdoFrame()
    : TBdoLinkFrameOf<TDepartment>({QStringLiteral("Nazwa oddziału"), QStringLiteral("Numer MPD"),
                                    QStringLiteral("SaveDepartmentBtn"),
                                    QStringLiteral("Nie masz uprawnień aby zmieniać dane oddziałów."),
                                    QStringLiteral("Dane oddziału zostały zapisane")})
{
    Store = [](TDepartment &department) { ServiceInstance<TBdoLinkDB>()->StoreDepartmentData(department); };
    Places = AddPlacePicker([this] { SearchDepartmentBtnClick(); }, [this] { ConnectBtnClick(); });
}

void TSynchronizeDepartmentWithBdoFrame::ShowBean(const TBeanPtr &bean)
{
    // The department as stored now.
    if (const auto department = std::static_pointer_cast<TDepartment>(bean))
        ServiceInstance<TCompanyBF>()->LoadDepartment(*department);
    // The picker is emptied before the new department appears and gets its link state only
    // afterwards, when Bean() is the new one.
    Places->Clear();
    TBdoLinkFrameOf<TDepartment>::ShowBean(bean);
    Places->ShowLinked(Bean() && Bean()->bdo_synchronized, MayEditMasterData(),
                       Bean() ? QString(Bean()->bdo_number) : QString());
}

QString TSynchronizeDepartmentWithBdoFrame::CompanyBdoId() const
{
    // The company's link as stored now: it may have been made after the company list was read.
    const TDepartmentPtr department = Bean();
    // A department that carries no company falls back to the current company. With neither of them
    // the result is an empty id.
    const TCompanyPtr &company =
        department && department->company ? department->company : WorkingContext().CurrentCompany;
    return company ? ServiceInstance<TBdoLinkDB>()->CompanyBdoId(company->Id) : QString();
}

void TSynchronizeDepartmentWithBdoFrame::SearchDepartmentBtnClick()
{
    if (Bean())
        Places->Search(Bean()->bdo_synchronized, Bean()->bdo_id, CompanyBdoId(),
                       Bean()->company ? Bean()->company->Id : 0);
}

// Needs both a department and a chosen place, as it reads them without a check; ConnectBtnClick
// tests both before the call.
bool TSynchronizeDepartmentWithBdoFrame::IsPlaceFree()
{
    const TDepartmentPtr department = Bean();
    const int companyId = department->company ? department->company->Id : 0;
    // The search for another holder covers one company, with id 0 when the department carries
    // none.
    return !ServiceInstance<TBdoLinkDB>()->IsEupTakenInCompany(companyId, department->Id, Places->ChosenPlace->eup_id);
}

void TSynchronizeDepartmentWithBdoFrame::ConnectBtnClick()
{
    if (!Bean())
        return;
    if (!Places->ChosenPlace) {
        MainServices().ShowInfo(QStringLiteral("Należy wyszukać i wybrać oddział z listy"));
        return;
    }
    if (!IsPlaceFree()) {
        MainServices().ShowInfo(QStringLiteral("Wskazane MPD zostało już przypisane do innego oddziału"));
        return;
    }
    LinkToPlace(*Places, [](const TDepartment &linked) { ServiceInstance<TBdoLinkDB>()->LinkDepartment(linked); });
}
