/*
 * Two dictionaries of names, container kinds and vehicles, run on one list template and one editor
 * template. What differs between them, captions, messages, panel number and the TContainerBF
 * methods to call, sits in one table per bean type, to which the frames hold a reference. The list
 * reloads its cached beans and supplies a blank one when adding. The editor refuses an empty or
 * taken name, then stores a copy of the bean and takes the Id back from it.
 */
#include "ContainerDictionaryUnit.h"

#include "ContainerBFUnit.h"
#include "DataUnit.h"
#include "FrameNumbers.h"
#include "MainServicesUnit.h"

#include <QLineEdit>

// The frames keep a reference to their table, not a copy, so a table has to outlive them. Both
// tables below are function-local statics for that reason.
template <typename T> struct TNameDictionary
{
    int EditorPanel;
    TCachedListKind Kind;
    QString ListCaption;
    QString EditorCaption;
    QString EmptyName;
    QString NameTaken;
    QString Saved;
    bool (TContainerBF::*IsNameFree)(const QString &name, int id);
    void (TContainerBF::*Store)(const std::shared_ptr<T> &bean);
};

namespace {

const TNameDictionary<TContainer> &ContainerKinds()
{
    // The values follow the order of the struct's fields. Five of them in a row are QStrings, so
    // two swapped texts would still compile.
    static const TNameDictionary<TContainer> dictionary{fnContainerFrame,
                                                        clkContainers,
                                                        QStringLiteral("Kontenery"),
                                                        QStringLiteral("Rodzaj kontenera"),
                                                        QStringLiteral("Należy wprowadzić nazwę kontenera"),
                                                        QStringLiteral("Kontener o podanej nazwie już istnieje"),
                                                        QStringLiteral("Kontener został zapisany"),
                                                        &TContainerBF::IsContainerNameFree,
                                                        &TContainerBF::StoreContainer};
    return dictionary;
}

const TNameDictionary<TDustcar> &Dustcars()
{
    static const TNameDictionary<TDustcar> dictionary{fnDustcarFrame,
                                                      clkDustcars,
                                                      QStringLiteral("Lista pojazdów"),
                                                      QStringLiteral("Dane pojazdu"),
                                                      QStringLiteral("Należy wprowadzić nazwę pojazdu"),
                                                      QStringLiteral("Pojazd o podanej nazwie już istnieje"),
                                                      QStringLiteral("Pojazd został zapisany"),
                                                      &TContainerBF::IsDustcarNameFree,
                                                      &TContainerBF::StoreDustcar};
    return dictionary;
}

// The name as stored: trimmed, without line feeds (a pasted text may carry them).
QString DictionaryName(const QLineEdit *edit)
{
    // A line feed inside the name goes without a space in its place: "A\nB" becomes "AB".
    return TextEditText(edit).remove(QLatin1Char('\n'));
}

} // namespace

template <typename T> TNameListFrame<T>::TNameListFrame(const TNameDictionary<T> &dictionary) : m_dictionary(dictionary)
{
    // The base class depends on T, so its members are found only through this-> here and in the
    // methods below.
    this->SetEditorPanel(dictionary.EditorPanel);
}

template <typename T> void TNameListFrame<T>::InitColumns()
{
    this->SetCaption(m_dictionary.ListCaption);
    this->SetRowRange(5, 10);
    this->SetColumns({RowNumberColumn(QStringLiteral("Lp."), 30),
                      this->Text(QStringLiteral("Nazwa"), 199, [](const T &bean) { return bean.Name; })});
}

template <typename T> void TNameListFrame<T>::FetchBeans()
{
    ReloadCachedList(m_dictionary.Kind);
    this->Beans = CachedList<T>(m_dictionary.Kind);
}

template <typename T> void TNameListFrame<T>::BeforeAdd()
{
    this->SelectedBean = std::make_shared<T>();
}

template <typename T> TNameFrame<T>::TNameFrame(const TNameDictionary<T> &dictionary) : m_dictionary(dictionary)
{
    this->SetDirectSave(true);
    this->CaptionLabel->setText(dictionary.EditorCaption);
    this->SavedMessage = dictionary.Saved;
    FName = NewTextEdit(this->FieldsPanel, 100, [this] { this->CheckModified(); });
    this->AddCustomField(
        QStringLiteral("Nazwa"), FName, true,
        [this](const TBean &bean) { SetTextEditText(FName, static_cast<const T &>(bean).Name); },
        [this](TBean &bean) { static_cast<T &>(bean).Name = DictionaryName(FName); },
        [this](const TBean &bean) { return static_cast<const T &>(bean).Name != TextEditText(FName); });
    // The store method wants a shared pointer while the editor passes a reference, hence the copy.
    // Only the Id is carried back to the edited bean.
    this->Store = [this](T &bean) {
        // The department is set at each save, which is why BeforeAdd can leave it unset.
        bean.Department = WorkingContext().CurrentDepartment;
        auto stored = std::make_shared<T>(bean);
        (ContainerBFInstance().*m_dictionary.Store)(stored);
        bean.Id = stored->Id;
    };
    this->resize(600, 200);
}

template <typename T> void TNameFrame<T>::ShowBean(const TBeanPtr &bean)
{
    TBeanEditFrameOf<T>::ShowBean(bean);
    FName->setFocus();
}

// The checks look at the name in the form in which it will be stored, so a name of nothing but
// spaces counts as empty. Emptiness is tested before the name is looked up, and the base's own
// checks come last.
template <typename T> bool TNameFrame<T>::ValidateInput()
{
    const QString name = DictionaryName(FName);
    const auto refuse = [](const QString &message) {
        MainServices().ShowInfo(message);
        return false;
    };
    if (name.isEmpty())
        return refuse(m_dictionary.EmptyName);
    // The bean's own id goes along with the name, 0 when the editor holds no bean.
    const int id = this->Bean() ? this->Bean()->Id : 0;
    if (!(ContainerBFInstance().*m_dictionary.IsNameFree)(name, id))
        return refuse(m_dictionary.NameTaken);
    return TBeanEditFrameOf<T>::ValidateInput();
}

// The template bodies are in this .cpp, so other units can link only to the instantiations listed
// here. A further dictionary needs its own pair.
template class TNameListFrame<TContainer>;
template class TNameListFrame<TDustcar>;
template class TNameFrame<TContainer>;
template class TNameFrame<TDustcar>;

TContainerListFrame::TContainerListFrame() : TNameListFrame<TContainer>(ContainerKinds()) {}
TContainerFrame::TContainerFrame() : TNameFrame<TContainer>(ContainerKinds()) {}
TDustcarListFrame::TDustcarListFrame() : TNameListFrame<TDustcar>(Dustcars()) {}
TDustcarFrame::TDustcarFrame() : TNameFrame<TDustcar>(Dustcars()) {}
