/*
 * A one-row contractor field with two ways to choose, the chooser panel and the typed search. Both
 * end in Take, which keeps the contractor, shows its name and updates the clear button, and then
 * run Changed. Take alone does not run Changed, so a screen can show a stored contractor without
 * reporting it as a choice of the user. The constructor leaves the search without contractors;
 * FillSearch supplies them.
 */
#include "CommunalFields.h"

#include "BeanEditUnit.h"
#include "BeansCompanies.h"
#include "ContrahentListUnit.h"
#include "DataUnit.h"
#include "LookupEditUnit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

TContrahentField::TContrahentField(QWidget *parent, const QString &chooseText, bool withClear) : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Name = NewValueLabel(this);
    Choose = new QPushButton(chooseText, this);
    Search = new TLookupEdit(QStringLiteral("szukaj..."), this);
    layout->addWidget(Name, 1);
    if (withClear) {
        Clear = new QToolButton(this);
        Clear->setText(QStringLiteral("X"));
        Clear->setToolTip(QStringLiteral("Wyczyść"));
        Clear->hide();
        layout->addWidget(Clear);
        connect(Clear, &QToolButton::clicked, this, [this] {
            Take(nullptr);
            if (Changed)
                Changed();
        });
    }
    layout->addWidget(Choose);
    layout->addWidget(Search, 1);
    connect(Choose, &QPushButton::clicked, this, [this] {
        RunButtonHandler([this] {
            OpenContrahentChooser([this](const TContrahentPtr &chosen) {
                // A nil answer keeps the earlier contractor, and Changed does not run.
                if (!chosen)
                    return;
                Take(chosen);
                if (Changed)
                    Changed();
            });
        });
    });
    Search->Chosen = [this](const TBeanPtr &bean) {
        // The search hands over a general bean; the cast gives nil for anything but a contractor,
        // which clears the field, and Changed still runs.
        Take(std::dynamic_pointer_cast<TContrahent>(bean));
        if (Changed)
            Changed();
    };
}

void TContrahentField::Take(const TContrahentPtr &contrahent)
{
    Chosen = contrahent;
    Name->setText(contrahent ? contrahent->GetDisplayName() : QString());
    // The button exists only when the field was built with `withClear`, so the pointer has to be
    // tested.
    if (Clear)
        Clear->setVisible(contrahent != nullptr);
}

void TContrahentField::FillSearch()
{
    // The reload comes before the read, so that the search gets the fresh list. The beans are then
    // put into a list of the base pointer type, which SetBeans takes.
    ReloadCachedList(clkContrahents);
    const TContrahentList &contrahents = CachedList<TContrahent>(clkContrahents);
    Search->SetBeans(TBeanList(contrahents.begin(), contrahents.end()));
}

int TContrahentField::ChosenId() const
{
    // 0 stands for no contractor, so callers need not test the pointer.
    return Chosen ? Chosen->Id : 0;
}
