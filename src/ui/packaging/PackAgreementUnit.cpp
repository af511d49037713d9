/*
 * Fills and reads two edit forms: sixteen percentage levels split between two lines, and the
 * amounts and texts of a campaign. In the level editor, ShowBean picks the pair of lines by Kind
 * and Mode, HasChanges compares that pair with the edits, and SaveBean confirms the typed values
 * into it, so Kind and Mode have to be set before ShowBean. The campaign editor ties its fields to
 * bean members and leaves loading and comparing to the base class; its Mode decides which column
 * is visible and what is adjusted after saving.
 */
#include "PackAgreementUnit.h"

#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QPlainTextEdit>

namespace {

// The width of the campaign's text columns: a longer text could not be stored.
constexpr int kLongestMemo = 255;

// The position in the result is the level's index, not the row on screen, so it can be compared
// directly with the levels of a line.
TAgreementLevels LevelsTyped(const std::array<QDoubleSpinBox *, 8> &edits)
{
    TAgreementLevels levels{};
    for (std::size_t i = 0; i < edits.size(); ++i)
        levels[i] = NumberEditValue(edits[i]);
    return levels;
}

void ShowLevels(const std::array<QDoubleSpinBox *, 8> &edits, const TAgreement &line)
{
    const TAgreementLevels levels = AgreementLevelsOf(line);
    for (std::size_t i = 0; i < edits.size(); ++i)
        SetNumberEditValue(edits[i], levels[i]);
}

} // namespace

TPackAgreementFrame::TPackAgreementFrame()
{
    // A level above 100 % stays as typed and is refused by the box with the
    // reason, never set back to 100 behind the user's back.
    const auto level = [this](std::array<QDoubleSpinBox *, 8> &edits, const char *caption, int index) {
        QDoubleSpinBox *edit = NewNumberEdit(FieldsPanel, 2, [this] { CheckModified(); });
        edit->setRange(0, 100);
        edit->setSingleStep(1);
        AddFieldRow(QString::fromUtf8(caption), edit, false);
        // Filed under the level's index, whatever the row: "Recykling ogółem" is added seventh but
        // lands in slot 0.
        edits[std::size_t(index)] = edit;
    };
    BeginColumns();
    RecyclingGroup = BeginGroup(QString());
    // The pairs stand in screen order. Together they must name each index from 0 to 7 once,
    // because LevelsTyped and ShowLevels go through all eight slots and a skipped one would stay
    // null.
    const std::pair<const char *, int> recycling[] = {{"Tworzywa sztuczne", 1}, {"Aluminium", 2}, {"Stal", 3},
                                                      {"Papier i tektura", 4},  {"Szkło", 5},     {"Drewno", 6},
                                                      {"Recykling ogółem", 0},  {"Pozostałe", 7}};
    for (const auto &[caption, index] : recycling)
        level(FRecycling, caption, index);
    EndGroup();
    NextColumn();
    RecoveryGroup = BeginGroup(QString());
    // Same indexes as for recycling but another row order: plastics come last here and still go to
    // slot 1.
    const std::pair<const char *, int> recovery[] = {
        {"Aluminium", 2}, {"Stal", 3},          {"Papier i tektura", 4}, {"Szkło", 5},
        {"Drewno", 6},    {"Odzysk ogółem", 0}, {"Pozostałe", 7},        {"Tworzywa sztuczne", 1}};
    for (const auto &[caption, index] : recovery)
        level(FRecovery, caption, index);
    EndGroup();
    // Closes the columns opened by BeginColumns; the EndGroup before it closed only the recovery
    // box.
    EndGroup();
    resize(720, 380);
}

void TPackAgreementFrame::ShowBean(const TBeanPtr &bean)
{
    static const QString kinds[] = {QString(), QStringLiteral("Wielomateriałowe"),
                                    QStringLiteral("Po produktach niebezpiecznych"),
                                    QStringLiteral("Po produktach niebezp. wielomat.")};
    // The range test keeps the index inside the four-element array; any other Kind gives an empty
    // caption.
    CaptionLabel->setText(Kind >= 1 && Kind <= 3 ? kinds[Kind] : QString());
    const QString what = Mode == 0 ? QStringLiteral("Wymagane") : QStringLiteral("Osiągnięte");
    RecyclingGroup->setTitle(what + QStringLiteral(" poziomy recyklingu [%]"));
    RecoveryGroup->setTitle(what + QStringLiteral(" poziomy odzysku [%]"));
    const auto holder = std::dynamic_pointer_cast<TAgreementListForEdit>(bean);
    // A null bean, or one of another type, counts as a holder without lines. The pair is replaced
    // before the base class shows the bean, so a comparison made from there already sees the new
    // lines. Both pointers are dereferenced below and must be set.
    m_lines = AgreementLinesOf(holder ? holder->lines : TAgreementList{}, Kind, Mode);
    TBeanEditFrame::ShowBean(bean);
    ShowLevels(FRecycling, *m_lines.recycling);
    ShowLevels(FRecovery, *m_lines.recovery);
    // A line confirmed before and not stored yet shows as a change at once.
    CheckModified();
}

bool TPackAgreementFrame::HasChanges()
{
    // Nothing has been shown yet, so there is nothing to compare with. The test of one line stands
    // for both, which relies on the pair being filled together.
    if (!m_lines.recycling)
        return false;
    return AgreementLineChanged(*m_lines.recycling, LevelsTyped(FRecycling)) ||
           AgreementLineChanged(*m_lines.recovery, LevelsTyped(FRecovery));
}

void TPackAgreementFrame::SaveBean()
{
    const auto holder = std::dynamic_pointer_cast<TAgreementListForEdit>(CurrentBean);
    if (!holder || !m_lines.recycling)
        return;
    // The list is passed along with the line because the confirmed levels belong to the holder in
    // memory. Saved is set only after both lines are through; the early return above leaves it as
    // it was.
    ConfirmAgreementLine(holder->lines, m_lines.recycling, LevelsTyped(FRecycling));
    ConfirmAgreementLine(holder->lines, m_lines.recovery, LevelsTyped(FRecovery));
    Saved = true;
}

TPackCampaignFrame::TPackCampaignFrame()
{
    CaptionLabel->setText(QStringLiteral("Kampanie edukacyjne"));
    // One member pointer drives all three callbacks: show, store and compare. Showing and
    // comparing both trim the stored text, so a stored " abc " appears as "abc" and its outer
    // spaces alone do not count as a change.
    const auto memo = [this](const QString &caption, QString TPackCampaign::*member) {
        QPlainTextEdit *edit = NewMemoEdit(FieldsPanel, kLongestMemo, [this] { CheckModified(); });
        edit->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        // Room for four text lines plus 12 pixels: a line spacing of 16 gives a height of 76.
        edit->setFixedHeight(4 * edit->fontMetrics().lineSpacing() + 12);
        AddCustomField(
            caption, AsWidget(edit), false,
            [edit, member](const TBean &bean) { SetMemoEditText(edit, (Of(bean).*member).trimmed()); },
            [edit, member](TBean &bean) { Of(bean).*member = MemoEditText(edit); },
            [edit, member](const TBean &bean) { return MemoEditText(edit) != (Of(bean).*member).trimmed(); });
        return edit;
    };
    const auto amount = [this](const QString &caption, double TPackCampaign::*member) {
        QDoubleSpinBox *edit = AddNumberField(caption, member, 2);
        edit->setMinimum(0);
        return edit;
    };
    BeginColumns();
    // Must be taken before NextColumn, while FieldsPanel is still the first column. Hiding this
    // one widget then hides the three amounts and the description together.
    OwnColumn = FieldsPanel;
    FMinimumMoney = amount(QStringLiteral("Minimalna wysokość\nśrodków"), &TPackCampaign::minimumMoney);
    FOwnMoney = amount(QStringLiteral("We własnym\nzakresie"), &TPackCampaign::ownMoney);
    FNfosMoney = amount(QStringLiteral("Przekazane na\nrachunek NFOŚiGW"), &TPackCampaign::nfosMoney);
    FDescription = memo(QStringLiteral("Sposób wykorzystania środków"), &TPackCampaign::description);
    NextColumn();
    FOrganization = memo(QStringLiteral("Nazwa organizacji odzysku"), &TPackCampaign::organization);
    EndGroup();
    resize(720, 330);
}

void TPackCampaignFrame::ShowBean(const TBeanPtr &bean)
{
    OwnColumn->setVisible(Mode == 1);
    TBeanEditFrameOf<TPackCampaign>::ShowBean(bean);
}

void TPackCampaignFrame::SaveBean()
{
    // The base class saves first, since the hidden edits may still hold values; the mode applied
    // earlier could be overwritten by them. Bean and ListBean are adjusted separately, and
    // ListBean may be null.
    TBeanEditFrameOf<TPackCampaign>::SaveBean();
    ApplyCampaignMode(*Bean(), Mode);
    // Amounts cleared by the mode are a change to store.
    if (ListBean && ApplyCampaignMode(*ListBean, Mode))
        ListBean->Modified = true;
}
