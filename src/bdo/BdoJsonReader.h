#pragma once

#include <QLatin1StringView>
#include <QString>
#include <QStringView>
#include <memory>
#include <vector>

class QJsonObject;

// A reply of BDO read once into a flat list of its values over its own
// text: the transfer objects take their members' texts from it as
// BdoJsonValueText gives them from Qt's document, without building one.
// The register cards' lists read thousands of entries this way; Qt's
// document spent more on its members' keys and values than on reading them.
class TBdoJsonNode
{
public:
    enum TType : quint8 { Undefined, Null, False, True, Number, String, Array, Object };

    TBdoJsonNode() = default;

    TType Type() const;
    bool IsUndefined() const { return Type() == Undefined; }
    bool IsObject() const { return Type() == Object; }
    bool IsArray() const { return Type() == Array; }

    // The member of an object; undefined when there is none. Members are
    // looked for from the one after the last found, round to it: BDO sends
    // them in the order the transfer objects read them, each once (of a name
    // sent twice, one is read).
    TBdoJsonNode Member(QLatin1StringView key) const;
    TBdoJsonNode Member(QStringView key) const;
    // The member's Text(); `found` false (and the empty text) without it.
    QString MemberText(QLatin1StringView key, bool &found) const;
    // The elements of an array, in order; none for any other value.
    std::vector<TBdoJsonNode> Elements() const;
    int Size() const;

    // The value as the transfer objects hold it: strings as they are, null
    // (and an undefined value) as the empty text, numbers in the Polish form,
    // booleans as "True" or "False"; an object or array as the empty text.
    QString Text() const;
    double NumberValue() const;
    // A whole JSON number, or a text of digits; `ok` false otherwise.
    int Integer(bool *ok = nullptr) const;

    // Reads a JSON text; throws EBdoReplyError ("Nieprawidłowa odpowiedź
    // BDO: ...") for a text that is not JSON. A blank text is undefined.
    static TBdoJsonNode Parse(const QString &text);
    // The same value as Qt's object, for callers that hold one.
    static TBdoJsonNode FromObject(const QJsonObject &object);

private:
    friend class TBdoJsonParser;
    struct TTree;
    // The place of the member in the tree; -1 without it.
    template <typename Key> int FindMember(Key key) const;
    static QString TextOf(const TTree &tree, int index);
    TBdoJsonNode(std::shared_ptr<const TTree> tree, int index) : m_tree(std::move(tree)), m_index(index) {}

    std::shared_ptr<const TTree> m_tree;
    int m_index = -1;
    // Where the next member is looked for first.
    mutable int m_hint = -1;
};
