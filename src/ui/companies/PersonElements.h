#pragma once

// The parts the company, department and contractor editors share: the
// persons and vehicle-number grids edited in memory (frames 265 and 200),
// the full-name memo whose line breaks are stored as carriage returns, and
// the opening of the BDO linking frame.

#include "BeanElementsUnit.h"

#include <QPlainTextEdit>

// The person's use in a DPU, DPO/DPR or annex VII forbids removing it: the
// refusal, empty when it may go.
QString PersonDeleteRefusal(const TBean &person);
QString PersonGridText(const TPerson &person);
QString PersonDeleteQuestion(const TBean &person);
QString CarNumberText(const TCarNumber &carNumber);
QString CarNumberDeleteQuestion(const TBean &carNumber);
// Opens the BDO area's linking frame (by its number) on the bean; when the
// link is done the editor shows the bean again and tells its own list.
void OpenBdoLinkingFrame(TBeanEditFrame &editor, int frame, const TBeanPtr &bean);
// Memo text as stored: each line break a carriage return.
QString MemoTextAsStored(const QPlainTextEdit *edit);
QString StoredTextForMemo(const QString &stored);

template <typename T>
TElementGrid *AddPersonGrid(TBeanEditFrameOf<T> &frame, std::vector<std::shared_ptr<TPerson>> T::*persons)
{
    TElementGrid *grid = frame.AddElementGrid(QStringLiteral("Osoby"), persons,
                                              {RowNumberColumn(QStringLiteral("Lp."), 25),
                                               TextColumn<TPerson>(QStringLiteral("Osoba kontaktowa"), 144,
                                                                   [](const TPerson &p) { return PersonGridText(p); })},
                                              static_cast<TBeanEditFrameOf<TPerson> *>(nullptr), 265);
    grid->setToolTip(QStringLiteral("Dane osób, które będą wybierane jako sporządzające dokumenty:\n"
                                    "- sprawozdania związane z gospodarką odpadami,\n"
                                    "- sprawozdanie o opakowaniach i produktach w opakowaniach,\n"
                                    "- DPO i DPR, DPU, Załącznik nr VII. "));
    grid->NoSelectionMessage = QStringLiteral("Należy zaznaczyć osobę na liście");
    grid->DeleteRefusal = PersonDeleteRefusal;
    grid->DeleteQuestion = PersonDeleteQuestion;
    return grid;
}

template <typename T>
TElementGrid *AddCarNumberGrid(TBeanEditFrameOf<T> &frame, std::vector<std::shared_ptr<TCarNumber>> T::*carNumbers)
{
    TElementGrid *grid = frame.AddElementGrid(
        QStringLiteral("Pojazdy"), carNumbers,
        {RowNumberColumn(QStringLiteral("Lp."), 25),
         TextColumn<TCarNumber>(QStringLiteral("Pojazd"), 144, [](const TCarNumber &c) { return CarNumberText(c); })},
        static_cast<TBeanEditFrameOf<TCarNumber> *>(nullptr), 200);
    grid->NoSelectionMessage = QStringLiteral("Należy zaznaczyć pojazd na liście");
    grid->DeleteQuestion = CarNumberDeleteQuestion;
    return grid;
}

// A full name on several lines ("Nazwa firmy"): cut to the member's width.
template <typename T, typename M>
QPlainTextEdit *AddMemoText(TBeanEditFrameOf<T> &frame, const QString &caption, M T::*member, bool required)
{
    QPlainTextEdit *edit = NewMemoEdit(frame.FieldsPanel, M::MaxLength, [&frame] { frame.CheckModified(); });
    frame.AddCustomField(
        caption, AsWidget(edit), required,
        [edit, member](const TBean &bean) {
            SetMemoEditText(edit, StoredTextForMemo(static_cast<const T &>(bean).*member));
        },
        [edit, member](TBean &bean) { static_cast<T &>(bean).*member = MemoTextAsStored(edit); },
        [edit, member](const TBean &bean) {
            return MemoTextAsStored(edit) != QString(static_cast<const T &>(bean).*member);
        });
    return edit;
}
