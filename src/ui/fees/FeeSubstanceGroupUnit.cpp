/*
 * Two editors: one for a substance group with its list of lines, one for the factor of a single
 * line. Adding a line leads from the grid's button through the substance chooser, whose callback
 * builds the line and hands it to the grid. The grid's PrepareEditor passes the fuel flag and the
 * unit to the line editor, which needs both before its ShowBean. Factors are shown and compared at
 * six decimals.
 */
#include "FeeSubstanceGroupUnit.h"

#include "BeanElementsUnit.h"
#include "BeanGridModel.h"
#include "DataDao.h"
#include "FeeNumberText.h"
#include "FeePlantFields.h"
#include "FeeSubstanceChoiseUnit.h"
#include "FrameNumbers.h"
#include "MainServicesUnit.h"
#include "ServicesDao.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

#include <cmath>

namespace {

const QString kGroupRateField = QStringLiteral("Wskaźnik emisji");
constexpr int kGroupRateDecimals = 6;

QString GroupFactorText(double value)
{
    // The no-break spaces that may separate thousands are removed, so 12345.5 gives 12345,500000
    // and the field holds digits and a comma.
    return QLocale(QLocale::Polish, QLocale::Poland).toString(value, 'f', kGroupRateDecimals).remove(QChar(0x00A0));
}

} // namespace

TFeeSubstanceGroupFrame::TFeeSubstanceGroupFrame()
{
    SetDirectSave(true);
    CaptionLabel->setText(QStringLiteral("Grupa substancji"));
    FName = AddTextField(QStringLiteral("Nazwa grupy"), &TFeeSubstanceGroup::name);
    FName->setObjectName(QStringLiteral("FName"));
    MarkRequired(FName);
    AddRule(
        FName, [this] { return !TextEditText(FName).isEmpty(); }, QStringLiteral("Należy wprowadzić nazwę grupy"));
    FEntity = AddTextField(QStringLiteral("Jednostka"), &TFeeSubstanceGroup::entity);
    FEntity->setObjectName(QStringLiteral("FEntity"));
    // The column's width: a longer unit would not be stored.
    FEntity->setMaxLength(255);
    FEntity->setFixedWidth(150);
    MarkRequired(FEntity);
    AddRule(
        FEntity, [this] { return !TextEditText(FEntity).isEmpty(); },
        QStringLiteral("Należy wprowadzić jednostkę zużycia"));
    FCombustion = AddFlagField(QStringLiteral("Występuje spalanie paliw"), &TFeeSubstanceGroup::combustion);
    FCombustion->setObjectName(QStringLiteral("FCombustion"));

    // The fuel chosen is kept even while the box is hidden (no fuels burnt).
    FFuelType = AddFuelTypeField(
        *this, [](const TBean &b) { return Of(b).fuel_type; }, [](TBean &b, int fuel) { Of(b).fuel_type = fuel; });
    // The activated signal comes from the user's own choice, not from filling the field in code,
    // so showing a bean does not start this check.
    connect(FFuelType, &QComboBox::activated, this, [this] { CheckModified(); });
    // Unlike activated, toggled also fires when code changes the box, but not when the state stays
    // the same; ShowBean sets the visibility itself for that case.
    connect(FCombustion, &QCheckBox::toggled, this, [this](bool on) { SetFieldVisible(FFuelType, on); });

    AddSubstanceList();

    Store = [this](TFeeSubstanceGroup &group) {
        // The save works on a copy, and copying it back brings what the save changed on it, such
        // as a new Id, into the edited group. If the save throws, the assignment and the new
        // caption are skipped.
        auto stored = std::make_shared<TFeeSubstanceGroup>(group);
        ConnectedDao().SaveSubstanceGroup(stored);
        group = *stored;
        CaptionLabel->setText(group.name.text());
    };
    resize(620, 520);
}

void TFeeSubstanceGroupFrame::AddSubstanceList()
{
    SubstanceListGrid = AddElementGrid<TFeeEmittedSubstance>(
        QString(), &TFeeSubstanceGroup::substances,
        {RowNumberColumn(QStringLiteral("Lp."), 30),
         TextColumn<TFeeEmittedSubstance>(
             QStringLiteral("Substancja"), 209,
             [](const TFeeEmittedSubstance &l) { return l.substance ? l.substance->description.text() : QString(); }),
         TextColumn<TFeeEmittedSubstance>(
             QStringLiteral("Kod"), 40,
             [](const TFeeEmittedSubstance &l) { return l.substance ? l.substance->code.text() : QString(); }),
         NumberColumn<TFeeEmittedSubstance>(QStringLiteral("Wskaźnik"), 60, 4,
                                            [](const TFeeEmittedSubstance &l) { return l.rate; }),
         // The unit as stored: a unit typed shows here once the group is saved.
         TextColumn<TFeeEmittedSubstance>(QStringLiteral("Jednostka"), 70,
                                          [this](const TFeeEmittedSubstance &) {
                                              return QStringLiteral("kg/") + (Bean() ? Bean()->entity : QString());
                                          })},
        nullptr, fnFeeSubstanceGroupElementFrame);
    TElementGrid *grid = SubstanceListGrid;
    grid->setObjectName(QStringLiteral("SubstanceListGrid"));
    grid->NoSelectionMessage = QStringLiteral("Należy zaznaczyć substancję na liście");
    grid->DeleteQuestion = [](const TBean &bean) {
        const auto &line = static_cast<const TFeeEmittedSubstance &>(bean);
        return QStringLiteral("Czy usunąć substancję <sel>") +
               (line.substance ? line.substance->description.text() : QString()) + QStringLiteral("</sel>?");
    };
    // The line editor learns the group's fuel burning and unit as they stand.
    grid->PrepareEditor = [this](TBeanEditFrame &frame) {
        // Both values are read from the fields and not from the bean, so a unit typed but not yet
        // saved already appears in the label of the line editor.
        if (auto *editor = dynamic_cast<TFeeSubstanceGroupElementFrame *>(&frame)) {
            editor->Combustion = FCombustion->isChecked();
            editor->Entity = TextEditText(FEntity);
        }
    };
    // "Dodaj": the substance from the catalogue first, then its factor.
    QObject::disconnect(grid->AddBtn, nullptr, grid, nullptr);
    // The disconnect has removed the grid's own handlers from this button; without it a click
    // would run the grid's add step as well as this one.
    connect(grid->AddBtn, &QPushButton::clicked, this, [this, grid] {
        RunButtonHandler([this, grid] {
            if (!Bean())
                return;
            // The lines now in the grid go along, so a substance the group already has is refused.
            // The callback runs later and uses the captured grid and frame, which must still exist
            // then.
            OpenLineSubstanceChooser(grid->ShownElements(), false, false, [this, grid] {
                auto line = std::make_shared<TFeeEmittedSubstance>();
                // The choice is copied out of the shared settings before the chooser is closed.
                line->substance = SubstanceChoise().ChosenSubstance;
                line->group = ListBean;
                // The line editor takes the chooser's place.
                MainServices().CloseChildFrame();
                grid->AddElement(line);
            });
        });
    });
}

void TFeeSubstanceGroupFrame::ShowBean(const TBeanPtr &bean)
{
    // The base call fills the fields first; the visibility set at the end depends on the state of
    // FCombustion for this bean.
    TBeanEditFrameOf<TFeeSubstanceGroup>::ShowBean(bean);
    if (!Bean())
        return;
    CaptionLabel->setText(Bean()->Id > 0 ? Bean()->name.text() : QStringLiteral("Nowa grupa"));
    // Needed even with the toggled connection: when the new group has the same flag as the box
    // already showed, no signal comes.
    SetFieldVisible(FFuelType, FCombustion->isChecked());
}

TFeeSubstanceGroupElementFrame::TFeeSubstanceGroupElementFrame()
{
    CaptionLabel->setText(QStringLiteral("Emitowana substancja"));
    FSubstance = new QLabel(FieldsPanel);
    FSubstance->setObjectName(QStringLiteral("FSubstance"));
    FSubstance->setWordWrap(true);
    // Display only: the write step does nothing and the comparison reports no change, so this
    // field cannot mark the line as modified.
    AddCustomField(
        QStringLiteral("Substancja:"), FSubstance, false,
        [this](const TBean &b) {
            FSubstance->setText(Of(b).substance ? Of(b).substance->description.text() : QString());
        },
        [](TBean &) {}, [](const TBean &) { return false; });

    FRate = new QLineEdit(FieldsPanel);
    FRate->setObjectName(QStringLiteral("FRate"));
    FRate->setFixedSize(150, 30);
    FRate->setAlignment(Qt::AlignRight);
    connect(FRate, &QLineEdit::textEdited, this, [this] { CheckModified(); });
    // Parses without asking for a refusal text, as it also serves the change check; ValidateInput
    // parses again to get the message.
    const auto typed = [this] { return ParseFeeNumber(FRate->text(), kGroupRateField, kGroupRateDecimals, nullptr); };
    // Text that cannot be parsed is written as 0, a value ValidateInput refuses.
    LRate = AddCustomField(
        kGroupRateField, FRate, true, [this](const TBean &b) { FRate->setText(GroupFactorText(Of(b).rate)); },
        [typed](TBean &b) { Of(b).rate = typed().value_or(0); },
        [typed](const TBean &b) {
            const std::optional<double> rate = typed();
            // Half a unit of the sixth decimal. A stored 0.12345649 is shown as 0,123456; the
            // difference of 0.00000049 is below the limit and does not count as an edit.
            // Unreadable text does count.
            return !rate || std::abs(*rate - Of(b).rate) >= 0.5e-6;
        });

    FCalculate = new QComboBox(FieldsPanel);
    FCalculate->setObjectName(QStringLiteral("FCalculate"));
    // The order is fixed: the steps below take index 1 as sulfur and index 2 as ash.
    FCalculate->addItems({QStringLiteral(" "), QStringLiteral("*s"), QStringLiteral("*A")});
    FCalculate->setFixedWidth(80);
    FCalculate->setMaxVisibleItems(FCalculate->count());
    connect(FCalculate, &QComboBox::activated, this, [this] { CheckModified(); });
    AddCustomField(
        QStringLiteral("Rodzaj wskaźnika"), FCalculate, false,
        [this](const TBean &b) {
            // With both flags set ash wins, since it is tested last. Without Combustion the blank
            // item is selected whatever the flags are.
            int item = 0;
            if (Combustion) {
                if (Of(b).sulfur)
                    item = 1;
                if (Of(b).ash)
                    item = 2;
            }
            FCalculate->setCurrentIndex(item);
        },
        [this](TBean &b) {
            // The blank item clears both flags. A sulfur line shown while Combustion is off
            // therefore loses its mark when written, and the comparison below reports it as
            // changed.
            Of(b).sulfur = FCalculate->currentIndex() == 1;
            Of(b).ash = FCalculate->currentIndex() == 2;
        },
        [this](const TBean &b) {
            return (FCalculate->currentIndex() == 1) != Of(b).sulfur || (FCalculate->currentIndex() == 2) != Of(b).ash;
        });
    resize(600, 260);
}

void TFeeSubstanceGroupElementFrame::ShowBean(const TBeanPtr &bean)
{
    // Combustion and Entity must be set by now: this call selects the item of FCalculate by
    // Combustion, and the label below uses Entity.
    TBeanEditFrameOf<TFeeEmittedSubstance>::ShowBean(bean);
    LRate->setText(QStringLiteral("Wskaźnik emisji [kg/") + Entity + QLatin1Char(']'));
    SetFieldVisible(FCalculate, Combustion);
}

bool TFeeSubstanceGroupElementFrame::ValidateInput()
{
    if (!TBeanEditFrameOf<TFeeEmittedSubstance>::ValidateInput())
        return false;
    QString refusal;
    const std::optional<double> rate = ParseFeeNumber(FRate->text(), kGroupRateField, kGroupRateDecimals, &refusal);
    if (!rate || *rate <= 0) {
        MarkError(FRate);
        // An empty field and a number not above zero get the same request for a factor: 0 parses
        // but is refused here. Other unreadable text gets the reason that the parser left in
        // refusal.
        const bool missing = (rate && *rate <= 0) || FRate->text().trimmed().isEmpty();
        MainServices().ShowInfo(missing ? QStringLiteral("Należy wprowadzić współczynnik") : refusal);
        return false;
    }
    return true;
}
