#pragma once

// What the lists of fee sources (vehicles, boilers, tanks) share.
#include "BeanListUnit.h"
#include "DialogCodes.h"

#include <functional>

// The deletion of the chosen source: the list's question, then, when records
// or entries name it (`isFree` answers no), the `warning`; the source is
// flagged deleted, its records stay.
template <typename T>
void DeleteSourceAfterWarning(TBeanListFrameOf<T> &list, const std::function<bool(const T &)> &isFree,
                              const QString &warning)
{
    list.TBeanListFrame::DeleteBeanBtnClick();
    if (!list.SelectedBean || MainServices().AskYesNo(list.GetListMessage(1)) != mrYes)
        return;
    if (!isFree(*list.Selected()) && MainServices().AskYesNo(warning) != mrYes)
        return;
    list.Delete(*list.Selected());
    MainServices().ShowToast(list.GetListMessage(2));
    list.AfterDelete();
}
