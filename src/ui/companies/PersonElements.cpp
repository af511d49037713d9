/*
 * Builds the texts by which the grids show a person or vehicle and ask before deleting it,
 * converts a full name between stored and edited form, and ties a linking frame to the editor that
 * opened it. The two memo functions work as a pair: StoredTextForMemo fills the edit, and
 * MemoTextAsStored reads it back for saving and for comparing with the bean.
 */
#include "PersonElements.h"

#include "BeansCompanies.h"
#include "MainServicesUnit.h"
#include "ServicesDao.h"

QString PersonDeleteRefusal(const TBean &bean)
{
    // A person not stored yet is in no document.
    const auto &person = static_cast<const TPerson &>(bean);
    if (person.Id <= 0 || ConnectedDao().CountPersonUses(person))
        return {};
    return QStringLiteral("Nie można usunąć osoby, która występuje w DPU, DPO/DPR lub załączniku nr 7.");
}

QString PersonGridText(const TPerson &person)
{
    return QString(person.name) + u' ' + QString(person.surname);
}

QString PersonDeleteQuestion(const TBean &bean)
{
    const auto &person = static_cast<const TPerson &>(bean);
    return QStringLiteral("Czy na pewno usunąć osobę: <sel>") + PersonGridText(person) + QStringLiteral("</sel>?");
}

QString CarNumberText(const TCarNumber &carNumber)
{
    return carNumber.number;
}

QString CarNumberDeleteQuestion(const TBean &bean)
{
    const auto &carNumber = static_cast<const TCarNumber &>(bean);
    return QStringLiteral("Czy na pewno usunąć pojazd: <sel>") + QString(carNumber.number) + QStringLiteral("</sel>?");
}

QString MemoTextAsStored(const QPlainTextEdit *edit)
{
    QString text = MemoEditText(edit);
    return text.replace(QLatin1Char('\n'), QLatin1Char('\r')).trimmed();
}

QString StoredTextForMemo(const QString &stored)
{
    QString text = stored;
    // The pair goes first: the next step alone would turn "A\r\nB" into two line breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

void OpenBdoLinkingFrame(TBeanEditFrame &editor, int frame, const TBeanPtr &bean)
{
    MainServices().OpenChildFrame(frame);
    auto *linking = dynamic_cast<TBeanEditFrame *>(MainServices().TopFrame());
    if (!linking)
        return;
    // The editor is captured by reference, so it must still exist when the linking frame reports
    // its save.
    linking->OnSaved = [&editor, bean] {
        editor.ShowBean(bean);
        if (editor.OnSaved)
            editor.OnSaved();
    };
    linking->EditExisting = false;
    linking->ShowBean(bean);
}
