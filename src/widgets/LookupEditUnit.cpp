#include "LookupEditUnit.h"

#include "BeanEditUnit.h"

#include <QAbstractProxyModel>
#include <QCompleter>
#include <QStringListModel>

TLookupEdit::TLookupEdit(const QString &placeholder, QWidget *parent) : QLineEdit(parent)
{
    setPlaceholderText(placeholder);
    setClearButtonEnabled(true);
    m_texts = new QStringListModel(this);
    auto *completer = new QCompleter(m_texts, this);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setFilterMode(Qt::MatchContains);
    completer->setMaxVisibleItems(15);
    setCompleter(completer);
    connect(completer, qOverload<const QModelIndex &>(&QCompleter::activated), this,
            [this, completer](const QModelIndex &index) {
                const auto *proxy = qobject_cast<const QAbstractProxyModel *>(completer->completionModel());
                Take(proxy ? proxy->mapToSource(index).row() : index.row());
            });
}

void TLookupEdit::SetBeans(const TBeanList &beans)
{
    m_beans = beans;
    QStringList texts;
    texts.reserve(qsizetype(beans.size()));
    for (const TBeanPtr &bean : beans)
        texts << bean->GetLookupText();
    m_texts->setStringList(texts);
    if (completer()->model() != m_texts)
        completer()->setModel(m_texts);
}

void TLookupEdit::ShareBeansOf(const TLookupEdit &other)
{
    m_beans = other.m_beans;
    completer()->setModel(other.m_texts);
}

bool TLookupEdit::ChooseFirstMatch(const QString &text)
{
    for (int i = 0; i < int(m_beans.size()); ++i)
        if (m_beans[std::size_t(i)]->GetLookupText().contains(text, Qt::CaseInsensitive)) {
            Take(i);
            return true;
        }
    return false;
}

void TLookupEdit::Take(int position)
{
    if (position < 0 || position >= int(m_beans.size()))
        return;
    const TBeanPtr bean = m_beans[std::size_t(position)];
    // The completer writes the entry's text into the box after this: the box
    // is emptied once it has.
    QMetaObject::invokeMethod(
        this, [this] { clear(); }, Qt::QueuedConnection);
    if (Chosen)
        RunButtonHandler([this, &bean] { Chosen(bean); });
}
