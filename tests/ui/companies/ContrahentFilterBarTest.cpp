/*
 * Checks how the kind and type filters of the contractor list combine and how clearing undoes
 * them. SetUp prepares the types, logs in, opens the list and keeps the unfiltered ids in all; the
 * test then picks menu items through Choose and compares Shown with the expected ids.
 */
#include "ScreenFixture.h"

#include "BeanEditUnit.h"
#include "BeanGridModel.h"
#include "BeanGridUnit.h"
#include "ContrahentListUnit.h"
#include "TestText.h"

#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace {

// The sample contractors: MPO Poznań a receiver and carrier, EKO-SORT a
// receiver, Jan Kowalski the one natural person.
class ContrahentFilterBar : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // The types are inserted before the login and the opening of the list, so the list loads
        // with them. 300010 gets two types and 300011 only the first.
        Execute({S(R"(INSERT INTO "contrah_to_dict_elem" ("contrahent_id", "dictionary_element_id") )"
                   R"(VALUES (300010, 300002))"),
                 S(R"(INSERT INTO "contrah_to_dict_elem" ("contrahent_id", "dictionary_element_id") )"
                   R"(VALUES (300010, 300003))"),
                 S(R"(INSERT INTO "contrah_to_dict_elem" ("contrahent_id", "dictionary_element_id") )"
                   R"(VALUES (300011, 300002))")});
        AddUser(6101, S("ewa"), S("Ewa!2024"), false);
        StartAs(S("ewa"), S("Ewa!2024"));
        OpenFromMenu(S("Firma"), S("Kontrahenci"));
        list = TopFrameAs<TContrahentListFrame>();
        ASSERT_NE(list, nullptr);
        all = Shown();
    }

    // Sorted, so that comparisons do not depend on the order of the grid's rows.
    std::vector<int> Shown() const
    {
        std::vector<int> ids;
        for (int row = 0; row < list->BeanGrid->Model->ShownCount(); ++row)
            ids.push_back(list->BeanGrid->Model->ShownBean(row)->Id);
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    static void Choose(QToolButton *box, const QString &item)
    {
        for (QAction *action : box->menu()->actions())
            if (action->text() == item) {
                action->trigger();
                return;
            }
        // A missing item is reported as a failure; otherwise a filter that was never set could
        // pass unnoticed.
        ADD_FAILURE() << "no item " << item.toStdString();
    }

    TContrahentListFrame *list = nullptr;
    std::vector<int> all;
};

TEST_F(ContrahentFilterBar, TheKindAndEveryTickedTypeFilterTheRowsUntilCleared)
{
    ASSERT_GE(all.size(), 6u);
    EXPECT_FALSE(list->ClearBeanFilter->isVisible());

    Choose(list->ContrahentKindFilter, S("Osoba fizyczna"));
    EXPECT_EQ(Shown(), std::vector<int>{300013});
    EXPECT_TRUE(list->ClearBeanFilter->isVisible());
    Choose(list->ContrahentKindFilter, S("Firma"));
    // Choosing a second kind replaces the first: added together, the two would leave out one row
    // instead of two.
    EXPECT_EQ(Shown().size(), all.size() - 2) << "one kind at a time: neither the person nor the foreign firm";

    list->ClearBeanFilter->click();
    EXPECT_EQ(Shown(), all);
    Choose(list->ContrahentTypeFilter, S("Odbiorca"));
    EXPECT_EQ(Shown(), (std::vector<int>{300010, 300011}));
    Choose(list->ContrahentTypeFilter, S("Przewoźnik"));
    // Ticked types narrow the list together: 300011 has the first type but lacks the second, so it
    // drops out.
    EXPECT_EQ(Shown(), std::vector<int>{300010}) << "every ticked type";

    list->ClearBeanFilter->click();
    EXPECT_EQ(Shown(), all);
    EXPECT_FALSE(list->ClearBeanFilter->isVisible());
    // Clearing must also untick the menu, or it would show filters that no longer apply.
    for (QAction *item : list->ContrahentTypeFilter->menu()->actions())
        EXPECT_FALSE(item->isChecked()) << item->text().toStdString();
}

} // namespace
