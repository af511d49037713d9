/*
 * Ties a contractor's department to one of the places of business its owner has in BDO. The place
 * picker holds the state between the steps: ShowBean empties it, a search fills it, and
 * ConnectBtnClick reads its ChosenPlace. A place is linked only after the check that this
 * contractor does not use it already.
 */
#include "SynchronizeContrahentDepWithBdoUnit.h"

#include "BdoLinkDBUnit.h"
#include "BusinessServices.h"

TSynchronizeContrahentDepWithBdoFrame::TSynchronizeContrahentDepWithBdoFrame()
    : TBdoLinkFrameOf<TContrahentDep>({QStringLiteral("Nazwa oddziału"), QStringLiteral("Numer MPD"),
                                       QStringLiteral("SaveDepartmentBtn"),
                                       QStringLiteral("Nie masz uprawnień aby zmieniać dane kontrahentów."),
                                       QStringLiteral("Dane oddziału zostały zapisane")})
{
    Store = [](TContrahentDep &department) { ServiceInstance<TBdoLinkDB>()->StoreContrahentDepData(department); };
    Places = AddPlacePicker([this] { SearchDepartmentBtnClick(); }, [this] { ConnectBtnClick(); });
}

void TSynchronizeContrahentDepWithBdoFrame::ShowBean(const TBeanPtr &bean)
{
    // Cleared before the new department is shown, so a place chosen for the previous one cannot be
    // linked to it.
    Places->Clear();
    TBdoLinkFrameOf<TContrahentDep>::ShowBean(bean);
    Places->ShowLinked(Bean() && Bean()->bdo_synchronized, MayEditMasterData(),
                       Bean() ? QString(Bean()->bdo_number) : QString());
}

int TSynchronizeContrahentDepWithBdoFrame::OwnerId() const
{
    // Without a department or an owner the id is 0, and the callers pass that on.
    return Bean() && Bean()->contrahent ? Bean()->contrahent->Id : 0;
}

void TSynchronizeContrahentDepWithBdoFrame::SearchDepartmentBtnClick()
{
    if (!Bean())
        return;
    // The owner's link as stored now, also when it was linked after the editor opened.
    Places->Search(Bean()->bdo_synchronized, Bean()->bdo_id, ServiceInstance<TBdoLinkDB>()->ContrahentBdoId(OwnerId()));
}

void TSynchronizeContrahentDepWithBdoFrame::ConnectBtnClick()
{
    if (!Bean())
        return;
    if (!Places->ChosenPlace) {
        MainServices().ShowInfo(QStringLiteral("Należy wyszukać oddział w BDO"));
        return;
    }
    // Whether a place is taken is asked within the one owner, with the department's own id passed
    // along.
    if (ServiceInstance<TBdoLinkDB>()->IsEupTakenByContrahent(OwnerId(), Bean()->Id, Places->ChosenPlace->eup_id)) {
        MainServices().ShowInfo(QStringLiteral("Wskazane MPD zostało już przypisane do oddziału"));
        return;
    }
    LinkToPlace(*Places,
                [](const TContrahentDep &linked) { ServiceInstance<TBdoLinkDB>()->LinkContrahentDep(linked); });
}
