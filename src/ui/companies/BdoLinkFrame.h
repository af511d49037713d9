#pragma once

// The base of the four BDO synchronisation frames: the record's data in the
// program (group "Dane w programie", edited and saved with its own "Zapisz")
// beside what BDO holds (group "Dane w BDO", read-only). The record is a
// company, a department, a contractor or a contractor's department; the
// opener hands it over with ShowBean and hears of a save through OnSaved.

#include "BdoLinkUtils.h"
#include "BeanEditUnit.h"
#include "ComboUtils.h"
#include "MainServicesUnit.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

// A name typed in a memo: a line break is kept as a carriage return, as the
// program has always stored it; a name the user did not edit is written
// back exactly as stored.
QString MemoNameText(const QPlainTextEdit *memo);
QString NameForMemo(const QString &name);
QLineEdit *NewReadOnlyLine(QWidget *parent, const QString &objectName);
QPlainTextEdit *NewReadOnlyMemo(QWidget *parent, const QString &objectName);

// The BDO company found (the company and contractor frames): its number,
// name, NIP and address in the BDO group.
class TBdoCompanyView
{
public:
    TBdoCompanyView(QGroupBox *bdoGroup, QFormLayout *bdoLayout);
    QLineEdit *FBdoBdoNumber = nullptr;
    QPlainTextEdit *FBdoName = nullptr;
    QLineEdit *FBdoNip = nullptr;
    QPlainTextEdit *FBdoAddress = nullptr;
    // Nil empties the fields.
    void Show(const TBdoCompany *company);
};

// The search for a place of business of a BDO company (the department
// frames): the query, "Szukaj w BDO", the places found, the chosen one shown
// in the BDO group and "Powiąż".
class TBdoPlacePicker
{
public:
    TBdoPlacePicker(QWidget *parent, QVBoxLayout *side, QGroupBox *bdoGroup, QFormLayout *bdoLayout);
    QLineEdit *FSearchQuery = nullptr;
    QPushButton *SearchDepartmentBtn = nullptr;
    QComboBox *FDepartment = nullptr;
    QLineEdit *FBdoBdoNumber = nullptr;
    QPlainTextEdit *FBdoName = nullptr;
    QPlainTextEdit *FBdoAddress = nullptr;
    QPushButton *ConnectBtn = nullptr;
    TBdoDepartmentList FoundPlaces;
    TBdoDepartmentPtr ChosenPlace;

    // Nothing found, nothing chosen.
    void Clear();
    // A linked record shows its number in the read-only query and offers no link.
    void ShowLinked(bool linked, bool mayLink, const QString &bdoNumber);
    // A linked record: its place fetched by id; otherwise the company's places matching the query.
    // `keyCompanyId`: the company whose user key gives a token when no general one can be had.
    void Search(bool linked, const QString &eupId, const QString &companyBdoId, int keyCompanyId = 0);
    // The place chosen in the combo.
    void Choose();
    void ShowPlace(const TBdoDepartment *place);
};

template <typename T> class TBdoLinkFrameOf : public TBeanEditFrameOf<T>
{
    using Base = TBeanEditFrameOf<T>;

protected:
    using Base::Fields;
    using Base::FieldsPanel;
    using Base::MainPanel;

public:
    struct TTexts
    {
        QString Name;         // "Nazwa firmy"
        QString Number;       // "Numer rejestrowy (BDO)"
        QString SaveButton;   // "SaveCompanyBtn"
        QString NoRight;      // the refusal without the company permission
        QString SavedMessage; // "Dane firmy zostały zapisane"
    };

    explicit TBdoLinkFrameOf(const TTexts &texts) : m_noRight(texts.NoRight)
    {
        this->SetDirectSave(true);
        this->SavedMessage = texts.SavedMessage;
        auto *layout = static_cast<QVBoxLayout *>(MainPanel->layout());
        // The caption before the close button.
        CaptionLabel = new QLabel(QStringLiteral("Synchronizacja z BDO"), MainPanel);
        CaptionLabel->setProperty("panelCaption", true);
        QFont font = CaptionLabel->font();
        font.setBold(true);
        font.setPointSize(font.pointSize() + 3);
        CaptionLabel->setFont(font);
        static_cast<QHBoxLayout *>(layout->itemAt(0)->layout())->insertWidget(0, CaptionLabel);

        // The builder's fields go into the program's group, the BDO group beside it.
        layout->removeWidget(FieldsPanel);
        auto *row = new QHBoxLayout;
        layout->insertLayout(1, row);
        ProgramGroup = new QGroupBox(QStringLiteral("Dane w programie"), MainPanel);
        auto *programLayout = new QVBoxLayout(ProgramGroup);
        FieldsPanel->setParent(ProgramGroup);
        programLayout->addWidget(FieldsPanel);
        SaveRecordBtn = new QPushButton(QStringLiteral("Zapisz"), ProgramGroup);
        SaveRecordBtn->setObjectName(texts.SaveButton);
        SetTag(SaveRecordBtn, 1);
        auto *saveRow = new QHBoxLayout;
        saveRow->addStretch(1);
        saveRow->addWidget(SaveRecordBtn);
        programLayout->addLayout(saveRow);
        row->addWidget(ProgramGroup, 1);

        SideLayout = new QVBoxLayout;
        row->addLayout(SideLayout, 1);
        BdoGroup = new QGroupBox(QStringLiteral("Dane w BDO"), MainPanel);
        BdoLayout = new QFormLayout(BdoGroup);
        SideLayout->addWidget(BdoGroup);
        SideLayout->addStretch(1);
        // Only the group's own "Zapisz" saves.
        this->SaveBeanBtn->hide();

        FName = AddNameMemo(texts.Name);
        FBdoNumber = this->AddTextField(texts.Number, &T::bdo_number);
        FBdoNumber->setReadOnly(true);
        if constexpr (requires { &T::nip; })
            FNip = this->AddTextField(QStringLiteral("NIP"), &T::nip);
        FPostalCode = this->AddTextField(QStringLiteral("Kod pocztowy"), &T::postal_code);
        FCity = this->AddTextField(QStringLiteral("Miejscowość"), &T::city);
        FStreet = this->AddTextField(QStringLiteral("Ulica"), &T::street);
        FHouseNr = this->AddTextField(QStringLiteral("Nr domu"), &T::house_nr);
        FFlatNr = this->AddTextField(QStringLiteral("Nr lokalu"), &T::flat_nr);
        AddAreaFields();
        FBdoId = this->AddTextField(QStringLiteral("Identyfikator BDO"), &T::bdo_id);
        FBdoId->setReadOnly(true);
        const std::pair<QWidget *, const char *> names[] = {
            {FBdoNumber, "FBdoNumber"}, {FPostalCode, "FPostalCode"}, {FCity, "FCity"},   {FStreet, "FStreet"},
            {FHouseNr, "FHouseNr"},     {FFlatNr, "FFlatNr"},         {FBdoId, "FBdoId"},
        };
        for (const auto &[control, name] : names)
            control->setObjectName(QLatin1String(name));
        if (FNip)
            FNip->setObjectName(QStringLiteral("FNip"));
        // The towns of a complete postal code are offered in the town field.
        QObject::connect(FPostalCode, &QLineEdit::textEdited, FCity, [this](const QString &text) {
            if (text.trimmed().size() == 6)
                FillPostalCodeLookup(text, FCity);
        });
        QObject::connect(SaveRecordBtn, &QPushButton::clicked, this, [this] {
            RunButtonHandler([this] {
                if (RefuseWithoutRight())
                    return;
                this->SaveBeanBtnClick();
            });
        });
        this->resize(900, 560);
    }

    // These frames never hold unsaved changes: leaving them asks nothing.
    bool HasChanges() override { return false; }

    void ShowBean(const TBeanPtr &bean) override
    {
        Base::ShowBean(bean);
        if (bean)
            FillPostalCodeLookup(FPostalCode->text(), FCity);
        SaveRecordBtn->setEnabled(MayEditMasterData());
    }

    QLabel *CaptionLabel = nullptr;
    QGroupBox *ProgramGroup = nullptr;
    QGroupBox *BdoGroup = nullptr;
    QFormLayout *BdoLayout = nullptr;
    // The right column above the BDO group (credentials, search).
    QVBoxLayout *SideLayout = nullptr;
    QPlainTextEdit *FName = nullptr;
    QLineEdit *FBdoNumber = nullptr;
    QLineEdit *FNip = nullptr;
    QLineEdit *FPostalCode = nullptr;
    QLineEdit *FCity = nullptr;
    QLineEdit *FStreet = nullptr;
    QLineEdit *FHouseNr = nullptr;
    QLineEdit *FFlatNr = nullptr;
    QComboBox *FVoivodship = nullptr;
    QComboBox *FPoviat = nullptr;
    QComboBox *FCommune = nullptr;
    QLineEdit *FBdoId = nullptr;
    QPushButton *SaveRecordBtn = nullptr;

protected:
    // Without the company permission: the refusal is shown and true answered.
    bool RefuseWithoutRight() const
    {
        if (MayEditMasterData())
            return false;
        MainServices().ShowInfo(m_noRight);
        return true;
    }

    // The stored link goes into the edited record and the opener's, and is shown.
    void TakeLink(const T &linked)
    {
        for (const auto &record : {this->Bean(), this->ListBean})
            if (record) {
                record->bdo_id = linked.bdo_id;
                record->bdo_number = linked.bdo_number;
                record->bdo_synchronized = true;
                // The editor's next save checks against the link's write.
                record->RowStamp = linked.RowStamp;
            }
        FBdoNumber->setText(linked.bdo_number);
        FBdoId->setText(linked.bdo_id);
    }

    // Ties the record to the place chosen in the picker; `store` writes the link.
    void LinkToPlace(TBdoPlacePicker &picker, const std::function<void(const T &)> &store)
    {
        auto linked = std::make_shared<T>(*this->Bean());
        linked->bdo_id = picker.ChosenPlace->eup_id;
        linked->bdo_number = picker.ChosenPlace->registration_number;
        linked->bdo_synchronized = true;
        store(*linked);
        TakeLink(*linked);
        MainServices().ShowToast(QStringLiteral("Oddział został powiązany z BDO"));
        picker.ShowLinked(true, false, linked->bdo_number);
        this->CallOnSaved();
    }

    // The place search of the department frames, its buttons running the frame's handlers.
    TBdoPlacePicker *AddPlacePicker(std::function<void()> search, std::function<void()> link)
    {
        auto *picker = new TBdoPlacePicker(MainPanel, SideLayout, BdoGroup, BdoLayout);
        m_picker.reset(picker);
        const auto run = [](const std::function<void()> &handler) { RunButtonHandler(handler); };
        QObject::connect(picker->SearchDepartmentBtn, &QPushButton::clicked, this, [run, search] { run(search); });
        QObject::connect(picker->FSearchQuery, &QLineEdit::returnPressed, this, [run, search] { run(search); });
        QObject::connect(picker->FDepartment, &QComboBox::activated, this,
                         [run, picker] { run([picker] { picker->Choose(); }); });
        QObject::connect(picker->ConnectBtn, &QPushButton::clicked, this, [this, run, link] {
            run([this, link] {
                if (!RefuseWithoutRight())
                    link();
            });
        });
        return picker;
    }

private:
    QPlainTextEdit *AddNameMemo(const QString &caption)
    {
        QPlainTextEdit *memo = NewMemoEdit(FieldsPanel, BeanEditDetail::MaxLengthOf<decltype(T::longname)>(), [] {});
        memo->setObjectName(QStringLiteral("FName"));
        memo->setMaximumHeight(60);
        this->AddFieldRow(caption, memo, true);
        const auto differs = [memo](const TBean &bean) {
            return memo->toPlainText().trimmed() != NameForMemo(Base::Of(bean).longname).trimmed();
        };
        Fields.push_back({memo,
                          [memo](const TBean &bean) { SetMemoEditText(memo, NameForMemo(Base::Of(bean).longname)); },
                          [memo, differs](TBean &bean) {
                              if (differs(bean))
                                  Base::Of(bean).longname = MemoNameText(memo);
                          },
                          differs});
        this->AddRule(
            memo, [memo] { return !MemoNameText(memo).isEmpty(); }, RequiredFieldMessage(caption));
        return memo;
    }

    void AddAreaFields()
    {
        FVoivodship = NewReferenceCombo(FieldsPanel, [] {});
        FPoviat = NewReferenceCombo(FieldsPanel, [] {});
        FCommune = NewReferenceCombo(FieldsPanel, [] {});
        FVoivodship->setObjectName(QStringLiteral("FVoivodship"));
        FPoviat->setObjectName(QStringLiteral("FPoviat"));
        FCommune->setObjectName(QStringLiteral("FCommune"));
        this->AddFieldRow(QStringLiteral("Województwo"), FVoivodship, false);
        this->AddFieldRow(QStringLiteral("Powiat"), FPoviat, false);
        this->AddFieldRow(QStringLiteral("Gmina"), FCommune, false);
        QObject::connect(FVoivodship, &QComboBox::activated, FPoviat,
                         [this] { FillPoviatCombo(ComboListPosition(FVoivodship), FPoviat, FCommune); });
        QObject::connect(FPoviat, &QComboBox::activated, FCommune,
                         [this] { FillCommuneCombo(ComboListPosition(FPoviat), FVoivodship, false, FCommune); });
        const auto idOf = [](const auto &unit) { return unit ? unit->Id : 0; };
        Fields.push_back({FVoivodship,
                          [this](const TBean &bean) {
                              const T &record = Base::Of(bean);
                              FillAdministrativeCombos(FVoivodship, FPoviat, FCommune, false, record.commune,
                                                       record.poviat, record.voivodship);
                          },
                          [this](TBean &bean) {
                              T &record = Base::Of(bean);
                              record.voivodship = ChosenVoivodship(FVoivodship);
                              record.poviat = ChosenPoviat(FVoivodship, FPoviat);
                              record.commune = ChosenCommune(FVoivodship, FPoviat, FCommune);
                          },
                          [this, idOf](const TBean &bean) {
                              const T &record = Base::Of(bean);
                              return idOf(ChosenVoivodship(FVoivodship)) != idOf(record.voivodship) ||
                                     idOf(ChosenPoviat(FVoivodship, FPoviat)) != idOf(record.poviat) ||
                                     idOf(ChosenCommune(FVoivodship, FPoviat, FCommune)) != idOf(record.commune);
                          }});
    }

    QString m_noRight;
    std::unique_ptr<TBdoPlacePicker> m_picker;
};
