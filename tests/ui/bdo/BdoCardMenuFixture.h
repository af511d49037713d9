#pragma once

// The KPO and KPOK screens as the user reaches them: "Ewidencja" › "KPO -
// BDO" and "Komunalne" › "BDO - KPOK", the role, mode and page chosen there,
// and cards of the list ticked.
#include "BaseProgressUnit.h"
#include "BdoCardMenuUnit.h"
#include "BdoCardScreenFixture.h"
#include "BdoKeoListUnit.h"
#include "BdoKeoUnit.h"
#include "BdoKpoStatusListUnits.h"
#include "BdoKpokStatusListUnits.h"
#include "BeanGridUnit.h"

#include <QComboBox>
#include <QTabWidget>

class BdoCardMenuTest : public BdoCardScreenTest
{
protected:
    TBdoKpoMenuFrame *OpenKpoMenu()
    {
        auto *menu = dynamic_cast<TBdoKpoMenuFrame *>(OpenFromMenu(S("Ewidencja"), S("KPO - BDO")));
        EXPECT_NE(menu, nullptr);
        return menu;
    }
    // "Ewidencja" › "Karty ewidencji odpadów" from 2020: the KEO cards held in BDO.
    TBdoKeoListFrame *OpenKeoList()
    {
        auto *list = dynamic_cast<TBdoKeoListFrame *>(OpenFromMenu(S("Ewidencja"), S("Karty ewidencji odpadów")));
        EXPECT_NE(list, nullptr);
        return list;
    }
    // The card opened from the list as the user does ("Edytuj").
    TBdoKeoFrame *OpenKeoCard(int id)
    {
        TBdoKeoListFrame *list = OpenKeoList();
        if (!list)
            return nullptr;
        Select(*list, id);
        list->EditBeanBtn->click();
        auto *card = TopFrameAs<TBdoKeoFrame>();
        EXPECT_NE(card, nullptr);
        return card;
    }
    TBdoKpokMenuFrame *OpenKpokMenu()
    {
        auto *menu = dynamic_cast<TBdoKpokMenuFrame *>(OpenFromMenu(S("Komunalne"), S("BDO - KPOK")));
        EXPECT_NE(menu, nullptr);
        return menu;
    }
    static const QStringList &Roles()
    {
        static const QStringList roles{S("Przekazujący"), S("Transportujący"), S("Przejmujący")};
        return roles;
    }
    // The page's tab by its caption on one line; false when the tab is hidden.
    static bool ShowPage(TBdoCardMenuFrame &menu, const QString &caption)
    {
        for (int i = 0; i < menu.MenuPager->count(); ++i)
            if (menu.MenuPager->tabText(i).replace('\n', ' ') == caption) {
                if (!menu.MenuPager->isTabVisible(i))
                    return false;
                menu.MenuPager->setCurrentIndex(i);
                return true;
            }
        ADD_FAILURE() << "no page " << caption.toStdString();
        return false;
    }
    template <class L> static L *ListShown(TBdoCardMenuFrame &menu) { return dynamic_cast<L *>(menu.CurrentList()); }
    // The list of the page for the role (and mode), as the user chooses them.
    template <class L> L *ListOf(TBdoCardMenuFrame &menu, const QString &page, int role, int mode = 0)
    {
        ChooseInCombo(menu.FRole, Roles()[role]);
        if (!menu.FMode->isHidden())
            ChooseInCombo(menu.FMode, mode == 0 ? S("Odbiór") : S("Przekazanie"));
        if (!ShowPage(menu, page))
            return nullptr;
        return ListShown<L>(menu);
    }
    // Columns of width 0, left out of the grid and its column chooser (not
    // those only hidden at the start).
    static QList<int> HiddenColumns(const TBeanListFrame &list)
    {
        QList<int> hidden;
        for (int column = 1; column < list.IdColumn; ++column)
            if (column != list.SelectionColumn && list.Columns[std::size_t(column)].Width == 0)
                hidden << column;
        return hidden;
    }
    // Ticks the cards with these ids in the selection column, as clicks do.
    static void Tick(TBeanListFrame &list, const QList<int> &ids)
    {
        const TBeanGridModel &model = *list.BeanGrid->Model;
        for (int row = 0; row < model.ShownCount(); ++row)
            if (ids.contains(model.ShownId(row)))
                list.BeanGridClickCell(row + 1, list.SelectionColumn);
    }
    static QList<int> ShownIds(const TBeanListFrame &list)
    {
        QList<int> ids;
        for (int row = 0; row < list.BeanGrid->Model->ShownCount(); ++row)
            ids << list.BeanGrid->Model->ShownId(row);
        return ids;
    }
    static void Select(TBeanListFrame &list, int id)
    {
        const int row = list.BeanGrid->Model->ShownRowOfId(id);
        ASSERT_GE(row, 0) << id;
        list.BeanGridClickCell(row + 1, 1);
    }
    // The texts a combo offers, in order.
    static QStringList ComboItems(const QComboBox *combo)
    {
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        return items;
    }
    TBaseProgressFrame *Progress() const { return TopFrameAs<TBaseProgressFrame>(); }

    // A KPO card of the sender stored as a synchronisation stores it: `id`,
    // the status, BDO's id (none: never sent), the planned date.
    void InsertKpo(int id, int role, int status, const QString &bdoId, const QString &planned, double mass = 1.5,
                   const QString &number = {})
    {
        Execute(
            {S(R"(INSERT INTO "bdo_kpo" ("id", "company_id", "department_id", "period_id", "role", "number", )"
               R"("bdo_id", "status", "version", "wastecode_id", "is_ex", "mass", "corrected_mass", "planned_date", )"
               R"("transport_date", "receiver_type", "contrahent_id", "contrahent_department_id", "transport_type", )"
               R"("car_number", "sender_type", "service_produced", "commited", "deleted") )"
               R"(SELECT %1, 199998, 199999, "id", %2, '%3', '%4', %5, 2, 3722, 0, %6, %6, '%7', '%7', 0, 300010, )"
               R"(300020, 0, 'PO 7788M', 255, 0, 0, 0 FROM "period" WHERE "period_name"='%8')")
                 .arg(id)
                 .arg(role)
                 .arg(number, bdoId)
                 .arg(status)
                 .arg(mass)
                 .arg(planned)
                 .arg(QDate::currentDate().year())});
    }
    static QString DaysFromNow(int days)
    {
        return QDateTime::currentDateTime().addDays(days).toString(S("yyyy-MM-dd HH:mm:00"));
    }
};
