/*
 * A line edit whose completer searches bean texts through blank-free keys and turns the entry
 * taken back into its bean. Texts and beans share one order, so a row of the text model is also a
 * position in Beans(). Clicks, Return and leaving the box all end in Take, which queues the
 * clearing of the box and then runs Chosen. A box either holds its own beans, perhaps read again
 * from a cached source when it gets the focus, or borrows those of another box.
 */
#include "LookupEditUnit.h"

#include "BeanEditUnit.h"
#include "ComboUtils.h"
#include "DataUnit.h"
#include "SlowdownProbe.h"

#include <QAbstractItemView>
#include <QAbstractListModel>
#include <QAbstractProxyModel>
#include <QCompleter>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>

namespace {

// What the list compares with the typed text: the text without its blanks.
constexpr int kLookupKeyRole = Qt::UserRole + 1;

// "15 01 01" and "150101" both give "150101", so either spelling finds the other. Case is kept
// here; the comparisons ignore it.
QString LookupKey(const QString &text)
{
    QString key;
    key.reserve(text.size());
    for (const QChar c : text)
        if (!c.isSpace())
            key += c;
    return key;
}

// The typed text is compared without its blanks too; the entry marked or
// taken writes its shown text into the box.
class TLookupCompleter : public QCompleter
{
public:
    using QCompleter::QCompleter;

    // A completer walks the parts of a split path down a tree. One part, the whole key, makes it a
    // plain search of a flat list.
    QStringList splitPath(const QString &path) const override { return {LookupKey(path)}; }
    QString pathFromIndex(const QModelIndex &index) const override { return index.data(Qt::DisplayRole).toString(); }
};

} // namespace

// The beans' look-up texts and, for the list's comparison, their keys, made
// when the list first compares (a box the user never types into makes none).
class TLookupTexts : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    // Dropping the keys with the old texts makes data() build them again on the next comparison.
    void SetTexts(QStringList texts)
    {
        beginResetModel();
        m_texts = std::move(texts);
        m_keys.clear();
        endResetModel();
    }
    int rowCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : int(m_texts.size()); }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= m_texts.size())
            return {};
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return m_texts[index.row()];
        if (role != kLookupKeyRole)
            return {};
        // Differing sizes mean the keys are not built yet. All are made in one go, so later
        // comparisons only read them.
        if (m_keys.size() != m_texts.size()) {
            m_keys.clear();
            m_keys.reserve(m_texts.size());
            for (const QString &text : m_texts)
                m_keys << LookupKey(text);
        }
        return m_keys[index.row()];
    }

private:
    QStringList m_texts;
    mutable QStringList m_keys;
};

TLookupEdit::TLookupEdit(const QString &placeholder, QWidget *parent) : QLineEdit(parent)
{
    setPlaceholderText(placeholder);
    setClearButtonEnabled(true);
    m_texts = new TLookupTexts(this);
    auto *completer = new TLookupCompleter(m_texts, this);
    // Matching runs on the keys, while the pop-up still shows the display text.
    completer->setCompletionRole(kLookupKeyRole);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setFilterMode(Qt::MatchContains);
    completer->setMaxVisibleItems(15);
    setCompleter(completer);
    PassClicksBesideList(completer);
    // The completer is the connections' context: a line edit losing the focus drops every
    // connection from its completer to itself, and the box would take nothing after its first leave.
    connect(completer, qOverload<const QModelIndex &>(&QCompleter::activated), completer,
            [this](const QModelIndex &index) { Take(SourceRow(index)); });
    connect(completer, qOverload<const QModelIndex &>(&QCompleter::highlighted), completer,
            [this](const QModelIndex &index) { m_marked = SourceRow(index); });
    // Typing makes the marked row stale: the list is filtered anew and the text is no longer the
    // one the mark wrote.
    connect(this, &QLineEdit::textEdited, this, [this] { m_marked = -1; });
}

// The completer reports rows of its filtered list. If only beans 4 and 9 match, its row 1 is bean
// 9, so the index must be mapped back before it is used on Beans(). An invalid index gives -1,
// which Take ignores.
int TLookupEdit::SourceRow(const QModelIndex &index) const
{
    if (!index.isValid())
        return -1;
    const auto *proxy = qobject_cast<const QAbstractProxyModel *>(completer()->completionModel());
    return proxy ? proxy->mapToSource(index).row() : index.row();
}

// Beans of its own end any sharing, so the completer is put back on this box's texts if it was
// using another's. The texts are added in bean order, which the row mapping relies on.
void TLookupEdit::SetBeans(const TBeanList &beans)
{
    SLOWDOWN_PROBE("TLookupEdit::SetBeans");
    m_owner = nullptr;
    m_beans = beans;
    m_marked = -1;
    QStringList texts;
    texts.reserve(qsizetype(beans.size()));
    for (const TBeanPtr &bean : beans)
        texts << bean->GetLookupText();
    m_texts->SetTexts(std::move(texts));
    if (completer()->model() != m_texts)
        completer()->setModel(m_texts);
}

void TLookupEdit::SetCachedSource(int listKind, std::function<TBeanList()> beans)
{
    m_sourceKind = listKind;
    m_source = std::move(beans);
    // The generation is noted before the beans are read, so a change during the reading is noticed
    // at the next focus.
    m_sourceGeneration = CachedListGeneration(listKind);
    SetBeans(m_source());
}

// Nothing is copied: Beans() asks the other box and the completer reads its text model, so a later
// SetBeans there shows here too. This box's own text model stays, ready for a later SetBeans here.
void TLookupEdit::ShareBeansOf(TLookupEdit &other)
{
    m_owner = &other;
    m_beans.clear();
    m_marked = -1;
    completer()->setModel(other.m_texts);
}

// A sharing box passes the request to the owner, whose model both completers read. Without a
// source, or with an unchanged generation, the beans stay as they are and no texts are made.
void TLookupEdit::RefreshFromSource()
{
    if (m_owner) {
        m_owner->RefreshFromSource();
        return;
    }
    if (!m_source || CachedListGeneration(m_sourceKind) == m_sourceGeneration)
        return;
    m_sourceGeneration = CachedListGeneration(m_sourceKind);
    SetBeans(m_source());
}

void TLookupEdit::focusInEvent(QFocusEvent *event)
{
    RefreshFromSource();
    QLineEdit::focusInEvent(event);
}

// Goes through the beans in list order and builds each key afresh, so the completer's state plays
// no part. An empty or blank text is contained in every key and takes the first bean, if there is
// one.
bool TLookupEdit::ChooseFirstMatch(const QString &text)
{
    const QString key = LookupKey(text);
    for (int i = 0; i < int(Beans().size()); ++i)
        if (LookupKey(Beans()[std::size_t(i)]->GetLookupText()).contains(key, Qt::CaseInsensitive)) {
            Take(i);
            return true;
        }
    return false;
}

// With the list open, Return belongs to the completer. With it closed, Return takes the entry
// shown, and goes to the line edit as usual when the text is no entry's whole text.
void TLookupEdit::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && !completer()->popup()->isVisible() && TakeShownEntry()) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TLookupEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // The list keeps the focus in the box while it is open; a real leave takes what the box shows.
    if (!completer()->popup()->isVisible())
        TakeShownEntry();
}

// The marked entry is tried first because look-up texts may repeat: with the same text at 3 and 7
// and 7 marked, a plain search would take 3. The mark is checked against size and text since the
// beans may have changed under it. While a clearing is pending the text belongs to an entry
// already taken, and taking it again would run Chosen twice.
bool TLookupEdit::TakeShownEntry()
{
    const QString shown = text();
    if (m_clearPending || shown.isEmpty())
        return false;
    if (m_marked >= 0 && m_marked < int(Beans().size()) && Beans()[std::size_t(m_marked)]->GetLookupText() == shown) {
        Take(m_marked);
        return true;
    }
    for (int i = 0; i < int(Beans().size()); ++i)
        if (Beans()[std::size_t(i)]->GetLookupText() == shown) {
            Take(i);
            return true;
        }
    return false;
}

void TLookupEdit::Take(int position)
{
    if (position < 0 || position >= int(Beans().size()))
        return;
    // A copy and not a reference into the list, since Chosen may lead to SetBeans, which replaces
    // the list.
    const TBeanPtr bean = Beans()[std::size_t(position)];
    m_marked = -1;
    // The completer writes the entry's text into the box after this: the box
    // is emptied once it has.
    m_clearPending = true;
    // Queued on the box itself, so the call is dropped if the box is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_clearPending = false;
            clear();
        },
        Qt::QueuedConnection);
    if (Chosen)
        RunButtonHandler([this, &bean] { Chosen(bean); });
}

// Hands both controls back through the reference parameters. The row owns them, so they go when it
// goes.
QWidget *NewLookupChooseRow(QWidget *parent, const QString &emptyText, TLookupEdit *&search, QPushButton *&choose)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    search = new TLookupEdit(emptyText, row);
    choose = new QPushButton(QStringLiteral("Wybierz..."), row);
    SetTag(choose, 1);
    layout->addWidget(search, 1);
    layout->addWidget(choose);
    return row;
}

TLookupEdit *AddChooserSearchRow(TBeanEditFrame &frame, TChooserEdit &chooser,
                                 std::function<void(const TBeanPtr &)> hold)
{
    auto *search = new TLookupEdit(QStringLiteral("szukaj..."), frame.FieldsPanel);
    // The search text is no field of the bean, so the row's callbacks neither read nor write one.
    frame.AddCustomField(
        QStringLiteral("Szukaj"), search, false, [](const TBean &) {}, [](TBean &) {},
        [](const TBean &) { return false; });
    // `hold` must run before OnChoose, whose handler takes the bean held. The chooser is captured
    // by reference and has to outlive the search box's use.
    search->Chosen = [&chooser, hold = std::move(hold)](const TBeanPtr &bean) {
        RunButtonHandler([&chooser, &hold, bean] {
            hold(bean);
            chooser.OnChoose();
        });
    };
    return search;
}
