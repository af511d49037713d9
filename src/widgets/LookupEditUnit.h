#pragma once

// A search box over a list of beans: the completer offers their look-up
// texts (any part of them, case ignored); the entry taken runs Chosen with
// its bean and the box is emptied for the next search.

#include "BeanBase.h"

#include <QLineEdit>
#include <functional>

class QStringListModel;

class TLookupEdit : public QLineEdit
{
public:
    TLookupEdit(const QString &placeholder, QWidget *parent);

    // The texts are made once here, never while the user types.
    void SetBeans(const TBeanList &beans);
    // The beans of another box and its texts, shared (several boxes over one long list).
    void ShareBeansOf(const TLookupEdit &other);
    const TBeanList &Beans() const { return m_beans; }
    std::function<void(const TBeanPtr &)> Chosen;
    // Takes the first bean whose look-up text holds `text`, as choosing it in
    // the completer's list does; false when none does.
    bool ChooseFirstMatch(const QString &text);

private:
    void Take(int position);
    TBeanList m_beans;
    QStringListModel *m_texts = nullptr;
};
