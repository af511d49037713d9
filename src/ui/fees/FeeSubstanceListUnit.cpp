/*
 * Lists the user's own substances and substance groups and edits a single substance. Both lists
 * refresh the cache, filter it into Beans, and delete the selected bean after a question. The
 * substance editor takes its parent from the chooser through the shared settings, and its Store
 * derives the code and parent id from that parent before saving.
 */
#include "FeeSubstanceListUnit.h"

#include "DataDao.h"
#include "DataUnit.h"
#include "FeeSubstanceChoiseUnit.h"
#include "FrameNumbers.h"
#include "MainServicesUnit.h"
#include "ServicesDao.h"
#include "SlowdownProbe.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TFeeSubstanceListFrame::TFeeSubstanceListFrame()
{
    SetEditorPanel(fnFeeSubstanceFrame);
}

void TFeeSubstanceListFrame::InitColumns()
{
    SetCaption(QStringLiteral("Lista własnych substancji"));
    SetColumns({RowNumberColumn(QStringLiteral("Lp."), 30),
                Text(QStringLiteral("Nazwa"), 300,
                     [](const TFeeSubstance &substance) { return substance.description.text(); }),
                Text(QStringLiteral("Kod"), 59, [](const TFeeSubstance &substance) { return substance.code.text(); })});
}

void TFeeSubstanceListFrame::FetchBeans()
{
    SLOWDOWN_PROBE("TFeeSubstanceListFrame::FetchBeans");
    // Refreshed first, because the list is filtered from the cache and would otherwise miss recent
    // saves and deletions.
    ReloadCachedList(clkAirSubstances);
    TFeeSubstanceList own;
    // Both tests are strict: a substance at level 0 or with Id 200000 is left out.
    for (const TFeeSubstancePtr &substance : CachedList<TFeeSubstance>(clkAirSubstances))
        if (substance->level > 0 && substance->Id > 200000)
            own.push_back(substance);
    Beans = std::move(own);
}

void TFeeSubstanceListFrame::DeleteBeanBtnClick()
{
    TBeanListFrame::DeleteBeanBtnClick();
    // With nothing selected the cast gives null and the handler ends here.
    const auto substance = std::dynamic_pointer_cast<TFeeSubstance>(SelectedBean);
    if (!substance)
        return;
    // Checked before the question, so the user is not asked to confirm a deletion that would then
    // be refused.
    const QString refusal = ConnectedDao().CheckSubstanceUsed(*substance);
    if (!refusal.isEmpty()) {
        MainServices().ShowInfo(refusal);
        return;
    }
    // Any answer other than yes leaves the substance in place.
    if (MainServices().AskYesNo(GetListMessage(1)) != mrYes)
        return;
    ConnectedDao().DeleteSubstance(substance);
    MainServices().ShowToast(GetListMessage(2));
    AfterDelete();
}

TFeeSubstanceGroupListFrame::TFeeSubstanceGroupListFrame()
{
    SetEditorPanel(fnFeeSubstanceGroupFrame);
}

void TFeeSubstanceGroupListFrame::InitColumns()
{
    SetCaption(QStringLiteral("Grupy substancji"));
    SetColumns({RowNumberColumn(QStringLiteral("Lp."), 30),
                Text(QStringLiteral("Nazwa"), 179, [](const TFeeSubstanceGroup &group) { return group.name.text(); })});
}

void TFeeSubstanceGroupListFrame::FetchBeans()
{
    SLOWDOWN_PROBE("TFeeSubstanceGroupListFrame::FetchBeans");
    ReloadCachedList(clkSubstanceGroups);
    TFeeSubstanceGroupList own;
    // Levels 0 and 1 are the headings of the group tree, so just real groups with defined_by above
    // 1 remain.
    for (const TFeeSubstanceGroupPtr &group : CachedList<TFeeSubstanceGroup>(clkSubstanceGroups))
        if (group->defined_by > 1 && group->level > 1)
            own.push_back(group);
    Beans = std::move(own);
}

void TFeeSubstanceGroupListFrame::DeleteBeanBtnClick()
{
    TBeanListFrame::DeleteBeanBtnClick();
    const auto group = std::dynamic_pointer_cast<TFeeSubstanceGroup>(SelectedBean);
    if (!group)
        return;
    if (MainServices().AskYesNo(GetListMessage(1)) != mrYes)
        return;
    // A false result ends the handler with the list as it was: no toast, no AfterDelete.
    if (!ConnectedDao().DeleteSubstanceGroup(group))
        return;
    MainServices().ShowToast(GetListMessage(2));
    AfterDelete();
}

// Kinds 1 and 2 are the question and the confirmation used by DeleteBeanBtnClick. The question
// takes the name from SelectedBean, so it must be asked while the group is still selected.
QString TFeeSubstanceGroupListFrame::GetListMessage(int kind)
{
    switch (kind) {
    case 0:
        return QStringLiteral("Należy zaznaczyć grupę na liście");
    case 1: {
        const auto group = std::dynamic_pointer_cast<TFeeSubstanceGroup>(SelectedBean);
        return QStringLiteral("Czy na pewno usunąć grupę: <sel>") + (group ? group->name.text() : QString()) +
               QStringLiteral("</sel>?");
    }
    default:
        return QStringLiteral("Grupa została usunięta");
    }
}

TFeeSubstanceFrame::TFeeSubstanceFrame()
{
    SetDirectSave(true);
    CaptionLabel->setText(QStringLiteral("Substancja"));
    FName = AddTextField(QStringLiteral("Nazwa substancji"), &TFeeSubstance::description);
    FName->setMaxLength(255);
    AddRule(
        FName, [this] { return !TextEditText(FName).isEmpty(); }, QStringLiteral("Należy wprowadzić nazwę substancji"));
    FCombustion = AddFlagField(QStringLiteral("Występuje podczas spalania paliw"), &TFeeSubstance::combustion);
    FAir = AddFlagField(QStringLiteral("Występuje w klimatyzacji"), &TFeeSubstance::air_condition);
    FSubstanceL = AddChooserField<TFeeSubstance>(
        QStringLiteral("Grupa substancji"), &TFeeSubstance::parent, [](std::function<void(TFeeSubstancePtr)> take) {
            // A reference to settings shared by all openers of the chooser. Each flag is set here,
            // even the false ones, because values from an earlier opening would otherwise still
            // apply.
            TSubstanceChoiseSettings &settings = SubstanceChoise();
            settings.ExcludedSubstances.clear();
            settings.AirConditionOnly = false;
            settings.CombustionOnly = false;
            settings.UseSewageSubstances = false;
            settings.TopLevelOnly = true;
            MainServices().OpenChildFrame(fnEmissionTechSubstanceChoiseFrame);
            settings.AlreadyAddedMessage = QStringLiteral("Wybrana substancja została już dodana");
            // The callback runs after this function has returned, so take is captured by value.
            settings.OnSubstanceChosen = [take] {
                take(SubstanceChoise().ChosenSubstance);
                MainServices().CloseChildFrame();
            };
        });
    // Tests the name shown and not the parent pointer, which is why ShowBean resolves the parent
    // before the fields are filled.
    AddRule(
        FSubstanceL, [this] { return !FSubstanceL->NameEdit->text().isEmpty(); },
        QStringLiteral("Należy wprowadzić grupę substancji"));
    Store = [this](TFeeSubstance &substance) {
        // The code is derived again on each save, so a changed parent changes it too; a parent
        // code of 0123456 gives 01234. Without a parent the code and parent_id stay as they are.
        if (substance.parent) {
            substance.code = substance.parent->code.text().left(5);
            substance.parent_id = substance.parent->Id;
        }
        // FetchBeans skips level 0, so a substance saved at that level would not appear in the
        // list of own substances.
        if (substance.level == 0)
            substance.level = 1;
        // The save gets a copy, and its result is copied back so that the edited bean carries what
        // the save set.
        auto stored = std::make_shared<TFeeSubstance>(substance);
        ConnectedDao().SaveSubstance(stored);
        substance = *stored;
        CaptionLabel->setText(substance.description.text());
    };
    resize(600, 300);
}

void TFeeSubstanceFrame::ShowBean(const TBeanPtr &bean)
{
    if (auto *substance = dynamic_cast<TFeeSubstance *>(bean.get())) {
        // A bean may carry just the parent's id. The parent is looked up in the cache before the
        // base call, since that call fills the chooser field from it.
        if (!substance->parent && substance->parent_id != 0)
            substance->parent = BeanWithId(CachedList<TFeeSubstance>(clkAirSubstances), substance->parent_id);
        CaptionLabel->setText(substance->Id < 1 ? QStringLiteral("Nowa substancja") : substance->description.text());
    }
    TBeanEditFrameOf<TFeeSubstance>::ShowBean(bean);
}
