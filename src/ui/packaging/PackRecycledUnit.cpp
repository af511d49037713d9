/*
 * Lists and edits the department's own recovery of packaging, and supplies the code texts that the
 * DPO/DPR frames use as well. The list frame reads the records of the current department and
 * period and prepares a new one with both already set; the editor binds its fields to the record,
 * checks them by rules and saves directly through the DAO. Codes are positions in the text lists,
 * both in the drop-downs and in the grid columns.
 */
#include "PackRecycledUnit.h"

#include "BeanGridUnit.h"
#include "BeansDictionaries.h"
#include "ComboUtils.h"
#include "DataUnit.h"
#include "FrameNumbers.h"
#include "ProgramUtils.h"
#include "ServicesDao.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>

// The position of a text is the code kept in the record, so a new text belongs at the end:
// inserting one earlier would rename the codes after it. The list is built once, on the first
// call, and the reference stays valid until the program ends.
const QStringList &PackagingTypeTexts()
{
    static const QStringList texts{QStringLiteral("ze szkła"),
                                   QStringLiteral("z tworzyw sztucznych"),
                                   QStringLiteral("z papieru i tektury"),
                                   QStringLiteral("z aluminium"),
                                   QStringLiteral("ze stali"),
                                   QStringLiteral("z drewna")};
    return texts;
}

// Codes 0 to 4, under the same rule of fixed positions.
const QStringList &PackRecyclingTypeTexts()
{
    static const QStringList texts{QStringLiteral("recyklingu materiału"), QStringLiteral("innych form recyklingu"),
                                   QStringLiteral("przekształcania we współspalarniach"),
                                   QStringLiteral("przekształcania w spalarniach"),
                                   QStringLiteral("innych sposobów odzysku")};
    return texts;
}

const QStringList &PackKindTexts()
{
    static const QStringList texts{QStringLiteral("jednomateriałowych"),
                                   QStringLiteral("wielomateriałowych"),
                                   QStringLiteral("jednomateriałowych niebezpiecznych"),
                                   QStringLiteral("wielomateriałowych niebezpiecznych"),
                                   QStringLiteral("jednomateriałowych po środkach ochrony roślin"),
                                   QStringLiteral("wielomateriałowych po środkach ochrony roślin")};
    return texts;
}

// A code outside the list gives an empty text instead of an invalid access: with the six packaging
// types, 5 gives "z drewna", while -1 and 6 give nothing.
QString PackCodeText(const QStringList &texts, int code)
{
    return code >= 0 && code < texts.size() ? texts.at(code) : QString();
}

namespace {

// Gives 0 when there is no current period, which the editor treats like a year before 2015.
int PackRecycledYear()
{
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    return period ? PeriodYear(*period) : 0;
}

// A drop-down of codes bound to a member; a new record shows none chosen.
QComboBox *AddPackCodeField(TBeanEditFrameOf<TPackRecycled> &editor, const QString &caption, int TPackRecycled::*member,
                            const QStringList &texts)
{
    QComboBox *combo = NewReferenceCombo(editor.FieldsPanel, [&editor] { editor.CheckModified(); });
    combo->addItems(texts);
    // A record without a positive id is new and shows -1, no selection, whatever its member holds.
    // Otherwise an initial 0 would look like a chosen first text and get past the rules of the
    // editor.
    const auto shown = [member](const TBean &bean) {
        const auto &record = static_cast<const TPackRecycled &>(bean);
        return record.Id > 0 ? record.*member : -1;
    };
    editor.AddCustomField(
        caption, combo, true, [combo, shown](const TBean &bean) { combo->setCurrentIndex(shown(bean)); },
        [combo, member](TBean &bean) { static_cast<TPackRecycled &>(bean).*member = combo->currentIndex(); },
        [combo, shown](const TBean &bean) { return combo->currentIndex() != shown(bean); });
    return combo;
}

} // namespace

// ================================================================ list (23)

TPackRecycledListFrame::TPackRecycledListFrame()
{
    SetEditorPanel(fnPackRecycledFrame);
    // The row is removed only once the DAO call has returned, so an exception leaves the list as
    // it was.
    Delete = [this](TPackRecycled &record) {
        ConnectedDao().DeletePackRecycled(record.Id);
        RemoveListBean(SelectedBean);
    };
}

void TPackRecycledListFrame::InitColumns()
{
    SetCaption(QStringLiteral("Własny odzysk opakowań"));
    SetColumns(
        {RowNumberColumn(QStringLiteral("Lp."), 30).Filter(edNone),
         Date(QStringLiteral("Data"), 70, [](const TPackRecycled &record) { return record.date; }),
         Number(QStringLiteral("Masa [kg]"), 80, 0, [](const TPackRecycled &record) { return record.recycledMass; }),
         Text(QStringLiteral("Opakowanie"), 131,
              [](const TPackRecycled &record) { return PackCodeText(PackagingTypeTexts(), record.packagingType); }),
         Text(QStringLiteral("Sposób odzysku"), 220, [](const TPackRecycled &record) {
             return PackCodeText(PackRecyclingTypeTexts(), record.recyclingType);
         })});
}

void TPackRecycledListFrame::FetchBeans()
{
    const TWorkingContext &context = WorkingContext();
    // Without a current department the list is asked for with 0; the period may be null and is
    // passed on as it is.
    const int department = context.CurrentDepartment ? context.CurrentDepartment->Id : 0;
    ConnectedDao().GetPackRecycledList(department, context.CurrentPeriod, Beans);
}

// Fills in the department and period here because the editor's Store saves them as they stand. The
// date is the default for the period and semester and is left alone without a period. The record
// goes into SelectedBean, not into Beans.
void TPackRecycledListFrame::BeforeAdd()
{
    const TWorkingContext &context = WorkingContext();
    auto record = std::make_shared<TPackRecycled>();
    if (context.CurrentPeriod)
        record->date = DefaultEntryDate(PeriodSpanOf(*context.CurrentPeriod, context.CurrentSemester), false, 0).date();
    record->department = context.CurrentDepartment ? context.CurrentDepartment->Id : 0;
    record->period = context.CurrentPeriod ? context.CurrentPeriod->Id : 0;
    SelectedBean = record;
}

// Kind 0 answers a missing selection, 1 asks before deletion and 2 confirms it; the base class
// supplies the rest.
QString TPackRecycledListFrame::GetListMessage(int kind)
{
    switch (kind) {
    case 0:
        return QStringLiteral("Należy zaznaczyć odzysk opakowań na liście");
    case 1:
        return QStringLiteral("Czy na pewno usunąć odzysk opakowań?");
    case 2:
        return QStringLiteral("Odzysk opakowań został usunięty");
    default:
        return TBeanListFrameOf<TPackRecycled>::GetListMessage(kind);
    }
}

// ================================================================ editor (181)

TPackRecycledFrame::TPackRecycledFrame()
{
    SetDirectSave(true);
    CaptionLabel->setText(QStringLiteral("Odzysk własny opakowań"));
    FDate = AddDateField(QStringLiteral("Data"), &TPackRecycled::date, true);
    FPackagingType = AddPackCodeField(*this, QStringLiteral("Rodzaj opakowania"), &TPackRecycled::packagingType,
                                      PackagingTypeTexts());
    FRecyclingType = AddPackCodeField(*this, QStringLiteral("Poddany odzyskowi w wyniku"),
                                      &TPackRecycled::recyclingType, PackRecyclingTypeTexts());
    FMass = AddNumberField(QStringLiteral("Masa poddanych odzyskowi [kg]"), &TPackRecycled::recycledMass, 1);
    // Negative masses cannot be entered, but 0 can, so the rule below is still needed to refuse
    // it.
    FMass->setMinimum(0);
    FOrigin =
        AddRadioField(QStringLiteral("Pochodzenie odpadu opakowaniowego"), &TPackRecycled::origin,
                      {QStringLiteral("wytworzone przez siebie"), QStringLiteral("zebrane od innego posiadacza")});
    FPackType = AddRadioField(QStringLiteral("Uwzględnij do poziomów odzysku opakowań"), &TPackRecycled::packType,
                              PackKindTexts());
    FCommunal = AddFlagField(QStringLiteral("Pochodzenie z gospodarstw domowych"), &TPackRecycled::communal);
    AddRule(
        FMass, [this] { return NumberEditValue(FMass) > 0; }, QStringLiteral("Masa musi być większa niż 0"));
    // This rule and the next catch the index -1 of a drop-down left untouched, which would
    // otherwise be stored as the code.
    AddRule(
        FPackagingType, [this] { return FPackagingType->currentIndex() >= 0; },
        QStringLiteral("Należy wybrać rodzaj opakowania"));
    AddRule(
        FRecyclingType, [this] { return FRecyclingType->currentIndex() >= 0; },
        QStringLiteral("Należy wybrać sposób odzysku"));
    // The DAO saves a copy and only its id is taken back. With a positive id the record counts as
    // stored, so the drop-downs compare with its real codes from then on.
    Store = [](TPackRecycled &record) {
        auto stored = std::make_shared<TPackRecycled>(record);
        ConnectedDao().SavePackRecycled(stored);
        record.Id = stored->Id;
    };
}

void TPackRecycledFrame::ShowBean(const TBeanPtr &bean)
{
    // The period is applied at each opening, since the current one may have changed since the
    // frame was last shown.
    LimitPickerToPeriod(FDate, 0);
    // The picker holds a date of the period: its first day is a date, not
    // the empty value.
    FDate->setSpecialValueText(QString());
    // The level choice and the household mark belong to the forms from 2015;
    // before, they are hidden and keep their stored values.
    const bool from2015 = PackRecycledYear() >= 2015;
    // From 2015 the two fields are visible and need the taller frame, 480 against 305 pixels.
    SetFieldVisible(RadioGroupBox(FPackType), from2015);
    SetFieldVisible(FCommunal, from2015);
    resize(640, from2015 ? 480 : 305);
    // The values are shown last, once the picker accepts the dates of the period; a range set
    // afterwards could move a date already shown.
    TBeanEditFrameOf<TPackRecycled>::ShowBean(bean);
}
