/*
 * Edits one emitted substance line: its factor, the factor's kind, the protective device with its
 * efficacy, and a note on how the factor was set. Each field is registered with callbacks that
 * show the line, write it back and tell whether it changed. Two pairs are written together: the
 * factor field also stores the kind, and the device field also stores the efficacy, so the kind
 * and efficacy fields have empty write callbacks. The opener has to set the display options and
 * fill EmittedSubstanceDevices before ShowBean, because the combo box and the labels are built
 * from them.
 */
#include "FeePlantSubstanceUnit.h"

#include "BeansDictionaries.h"
#include "DataUnit.h"
#include "FeeNumberText.h"
#include "MainServicesUnit.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>

#include <cmath>

namespace {

const QString kRateField = QStringLiteral("Wskaźnik emisji");
const QString kEfficacyField = QStringLiteral("Skuteczność [%]");

// Polish number format puts a no-break space between thousands; it is removed to leave plain text
// for editing. 12345.5 with two decimals gives "12345,50".
QString FeeFieldText(double value, int decimals)
{
    return QLocale(QLocale::Polish, QLocale::Poland).toString(value, 'f', decimals).remove(QChar(0x00A0));
}

// Gives the combo box item of the line's device: its position plus one, as item 0 is "Brak". The
// device at position 1 is item 2. Devices are matched by Id, so the line may hold another copy of
// the same device; no device, or one not on the list, gives 0.
int DeviceItem(const TFeeEmittedSubstance &line)
{
    const auto &devices = EmittedSubstanceDevices();
    for (std::size_t i = 0; line.device && i < devices.size(); ++i)
        if (devices[i] && devices[i]->Id == line.device->Id)
            return static_cast<int>(i) + 1;
    return 0;
}

} // namespace

std::vector<TFeePlantDevicePtr> &EmittedSubstanceDevices()
{
    // One list shared by the whole program. Combo box items are positions in it, so it must not
    // change while a line is being edited.
    static std::vector<TFeePlantDevicePtr> devices;
    return devices;
}

TFeePlantSubstanceFrame::TFeePlantSubstanceFrame()
{
    CaptionLabel->setText(QStringLiteral("Emitowana substancja"));
    FSubstance = new QLabel(FieldsPanel);
    FSubstance->setWordWrap(true);
    AddCustomField(
        QStringLiteral("Substancja:"), FSubstance, false,
        [this](const TBean &bean) {
            FSubstance->setText(Of(bean).substance ? Of(bean).substance->description.text() : QString());
        },
        [](TBean &) {}, [](const TBean &) { return false; });

    FRate = new QLineEdit(FieldsPanel);
    FRate->setObjectName(QStringLiteral("FRate"));
    FRate->setFixedSize(150, 30);
    FRate->setAlignment(Qt::AlignRight);
    connect(FRate, &QLineEdit::textEdited, this, [this] { CheckModified(); });
    // These callbacks read FCalculate, which is created further down, so they may run only once
    // the constructor is done.
    LRate = AddCustomField(
        kRateField, FRate, true,
        [this](const TBean &bean) {
            const TFeeEmittedSubstance &line = Of(bean);
            // A g/GJ line shows the factor as it was entered, not the one per unit kept in rate.
            FRate->setText(FeeFieldText(line.calorific ? line.calorific_rate : line.rate, 9));
        },
        [this](TBean &bean) {
            TFeeEmittedSubstance &line = Of(bean);
            // Text that is not a number would be stored as 0; ValidateInput refuses such text, and
            // 0 itself.
            const double rate = Typed(FRate, kRateField, 9, nullptr).value_or(0);
            line.sulfur = FCalculate->currentIndex() == 1;
            line.ash = FCalculate->currentIndex() == 2;
            line.calorific = FCalculate->currentIndex() == 3;
            // A g/GJ factor: the owner derives the factor per unit on its save.
            if (line.calorific) {
                line.calorific_rate = rate;
            } else {
                line.rate = rate;
                // Cleared so that a line changed from "*Q" to another kind keeps no old g/GJ
                // factor.
                line.calorific_rate = 0;
            }
        },
        [this](const TBean &bean) {
            const TFeeEmittedSubstance &line = Of(bean);
            const std::optional<double> rate = Typed(FRate, kRateField, 9, nullptr);
            // Text that does not parse counts as a change. The tolerance is half of the ninth
            // decimal, the last one shown: 0.1234567891 appears as 0,123456789, and the lost
            // 0.0000000001 must not mark an untouched line as modified.
            return !rate ||
                   (std::abs(*rate - line.rate) >= 0.5e-9 && std::abs(*rate - line.calorific_rate) >= 0.5e-9) ||
                   (FCalculate->currentIndex() == 1) != line.sulfur || (FCalculate->currentIndex() == 2) != line.ash ||
                   (FCalculate->currentIndex() == 3) != line.calorific;
        });

    FCalculate = new QComboBox(FieldsPanel);
    FCalculate->setObjectName(QStringLiteral("FCalculate"));
    FCalculate->addItems({QStringLiteral(" "), QStringLiteral("*s"), QStringLiteral("*A"), QStringLiteral("*Q")});
    FCalculate->setFixedWidth(80);
    connect(FCalculate, &QComboBox::activated, this, [this] {
        ShowRateLabel();
        CheckModified();
    });
    AddCustomField(
        QStringLiteral("Rodzaj wskaźnika"), FCalculate, false,
        [this](const TBean &bean) {
            const TFeeEmittedSubstance &line = Of(bean);
            int item = 0;
            // With the choice not offered the item stays 0, and writing the line then clears all
            // three flags. If several flags are set the last test wins: ash with calorific gives
            // item 3.
            if (ShowCalculation) {
                if (line.sulfur)
                    item = 1;
                if (line.ash)
                    item = 2;
                if (line.calorific)
                    item = 3;
            }
            FCalculate->setCurrentIndex(item);
        },
        [](TBean &) {}, [](const TBean &) { return false; });

    FDevice = new QComboBox(FieldsPanel);
    FDevice->setObjectName(QStringLiteral("FDevice"));
    connect(FDevice, &QComboBox::activated, this, [this] {
        ShowEfficacy();
        CheckModified();
    });
    AddCustomField(
        QStringLiteral("Urządzenie ochronne"), FDevice, false,
        [this](const TBean &bean) {
            // Rebuilt for each line shown, as the list may belong to another source by then. A
            // null device still gets an empty item, which keeps items and positions in step.
            FDevice->clear();
            FDevice->addItem(QStringLiteral("Brak"));
            for (const TFeePlantDevicePtr &device : EmittedSubstanceDevices())
                FDevice->addItem(device ? device->name.text() : QString());
            FDevice->setCurrentIndex(DeviceItem(Of(bean)));
        },
        [this](TBean &bean) {
            TFeeEmittedSubstance &line = Of(bean);
            const int item = FDevice->currentIndex();
            if (item > 0 && item <= static_cast<int>(EmittedSubstanceDevices().size())) {
                // Item 1 is the first device, hence the minus one.
                line.device = EmittedSubstanceDevices()[std::size_t(item - 1)];
                line.efficacy = Typed(FEfficacy, kEfficacyField, 2, nullptr).value_or(0);
            } else {
                line.device = nullptr;
                // An efficacy means nothing without a device, so choosing "Brak" drops it.
                line.efficacy = 0;
            }
        },
        [this](const TBean &bean) {
            const TFeeEmittedSubstance &line = Of(bean);
            if (FDevice->currentIndex() != DeviceItem(line))
                return true;
            const std::optional<double> efficacy = Typed(FEfficacy, kEfficacyField, 2, nullptr);
            // The efficacy is compared only while a device is chosen. Half of the second decimal
            // is tolerated: 95.004 is shown as 95,00 and is not a change.
            return FDevice->currentIndex() > 0 && (!efficacy || std::abs(*efficacy - line.efficacy) >= 0.005);
        });

    FEfficacy = new QLineEdit(FieldsPanel);
    FEfficacy->setObjectName(QStringLiteral("FEfficacy"));
    FEfficacy->setFixedSize(150, 30);
    FEfficacy->setAlignment(Qt::AlignRight);
    connect(FEfficacy, &QLineEdit::textEdited, this, [this] { CheckModified(); });
    AddCustomField(
        kEfficacyField, FEfficacy, false,
        [this](const TBean &bean) { FEfficacy->setText(FeeFieldText(Of(bean).efficacy, 2)); }, [](TBean &) {},
        [](const TBean &) { return false; });

    FRateDescription = NewMemoEdit(FieldsPanel, 255, [this] { CheckModified(); });
    FRateDescription->setFixedHeight(49);
    // Stored on one line: the line feeds typed are dropped.
    const auto described = [this] { return FRateDescription->toPlainText().remove(QLatin1Char('\n')).trimmed(); };
    AddCustomField(
        QStringLiteral("Sposób wyznaczania wskaźnika"), FRateDescription, false,
        [this](const TBean &bean) { FRateDescription->setPlainText(Of(bean).rate_description.text()); },
        [described](TBean &bean) { Of(bean).rate_description = described(); },
        [described](const TBean &bean) { return described() != Of(bean).rate_description.text(); });
    resize(600, 420);
}

std::optional<double> TFeePlantSubstanceFrame::Typed(QLineEdit *edit, const QString &field, int decimals,
                                                     QString *refusal) const
{
    return ParseFeeNumber(edit->text(), field, decimals, refusal);
}

void TFeePlantSubstanceFrame::ResetFrame()
{
    TBeanEditFrameOf<TFeeEmittedSubstance>::ResetFrame();
    const TWorkingContext &context = WorkingContext();
    // The note on the factor is offered for periods after 2017 only; with no current period it is
    // hidden.
    const bool described = context.CurrentPeriod && PeriodYear(*context.CurrentPeriod) > 2017;
    SetFieldVisible(FRateDescription, described);
}

void TFeePlantSubstanceFrame::ShowBean(const TBeanPtr &bean)
{
    // The base call fills the fields and has to come first: ShowEfficacy and ShowRateLabel read
    // the items it selects. Selecting an item from code does not emit activated, so both are
    // called here by hand.
    TBeanEditFrameOf<TFeeEmittedSubstance>::ShowBean(bean);
    SetFieldVisible(FCalculate, ShowCalculation);
    SetFieldVisible(FDevice, ShowDevices);
    ShowEfficacy();
    ShowRateLabel();
}

// The unit follows the chosen kind: "*Q" is always in g/GJ, the others are per the opener's unit,
// so UnitText "Mg" gives [kg/Mg].
void TFeePlantSubstanceFrame::ShowRateLabel()
{
    LRate->setText(FCalculate->currentIndex() == 3
                       ? QStringLiteral("Wskaźnik emisji [g/GJ]")
                       : QStringLiteral("Wskaźnik emisji [kg/") + UnitText + QLatin1Char(']'));
}

void TFeePlantSubstanceFrame::ShowEfficacy()
{
    SetFieldVisible(FEfficacy, ShowDevices && FDevice->currentIndex() > 0);
}

bool TFeePlantSubstanceFrame::ValidateInput()
{
    if (!TBeanEditFrameOf<TFeeEmittedSubstance>::ValidateInput())
        return false;
    QString refusal;
    const std::optional<double> rate = Typed(FRate, kRateField, 9, &refusal);
    if (!rate) {
        MarkError(FRate);
        MainServices().ShowInfo(refusal);
        return false;
    }
    // Zero parses as a valid number, so it needs a test and a message of its own.
    if (*rate == 0) {
        MarkError(FRate);
        MainServices().ShowInfo(QStringLiteral("Należy podać wartość wskaźnika"));
        return false;
    }
    // isVisibleTo tells whether the field would show within this frame, even when the frame itself
    // is not on screen. A hidden efficacy is not checked, so leftover text in it cannot block the
    // confirmation.
    if (FEfficacy->isVisibleTo(this) && !Typed(FEfficacy, kEfficacyField, 2, &refusal)) {
        MarkError(FEfficacy);
        MainServices().ShowInfo(refusal);
        return false;
    }
    return true;
}
