/*
 * Lets staff list, enter, change, delete and print receipts of scrap metal and other raw materials
 * bought from the public. The list picks one of two editors for a form: one built around a
 * contractor and a grid of items, the other around a person typed in by hand. Saving an editor
 * runs its StoreForm, which writes a copy through the FPOM business object, reads it back with the
 * database's items and refreshes the cached lists. The item editor keeps code, card, product,
 * mass, value and price in step. Cards and codes come from shared caches, so these must be loaded
 * before items are shown.
 */
#include "FpomUnit.h"

#include "BeanElementsUnit.h"
#include "BeanGridModel.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansPlain.h"
#include "BeansRegisters.h"
#include "ComboUtils.h"
#include "CommunalFields.h"
#include "DataDao.h"
#include "DataUnit.h"
#include "DateFromToEditLinkUnit.h"
#include "DocumentNumberUnit.h"
#include "FpomBFUnit.h"
#include "FrameNumbers.h"
#include "GridUtils.h"
#include "KpoEntryParts.h"
#include "LookupEditUnit.h"
#include "PrintReportUnit.h"
#include "ProductChooserUnit.h"
#include "ProgramUtils.h"
#include "ReportParameterUnit.h"
#include "WarehouseBFUnit.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>

namespace {

// The warehouse origins of a received item: scrap and another raw material.
constexpr int kFpomScrapOrigin = 1;
constexpr int kFpomMaterialOrigin = 50;

// Formats with a decimal comma and two decimals whatever the user's own locale, so 12.5 reads
// 12,50. The sums line uses it for kilograms as well as for money.
QString FpomMoneyText(double value)
{
    return QLocale(QLocale::Polish).toString(value, 'f', 2);
}

QString FpomCodeText(const TKeoElement &item)
{
    return ReceivedLineCodeText(item);
}

// A stored item holds its card's id alone: the code is its cached card's.
void ResolveFpomItemCode(TKeoElement &item)
{
    // An item that already has its code is left alone, and one without a card has nothing to look
    // up.
    if (item.WasteCode || !item.keo)
        return;
    // The search covers the cached cards alone: when the card is not among them, or has no code,
    // the item's WasteCode stays null.
    for (const TKeoPtr &card : CachedList<TKeo>(clkKeoCards))
        if (card->Id == item.keo->Id && card->wastecode) {
            item.WasteCode = CachedWasteCode(card->wastecode->Id);
            return;
        }
}

// A person of an earlier form, as the search box offers it.
class TFpomPersonBean : public TBean
{
public:
    TFPomPerson Person;
    QString GetDisplayName() const override
    {
        // The PESEL tells apart two persons of the same name. The lookup text is this same string,
        // so it carries the number too.
        return Person.surname.text() + QStringLiteral(" ") + Person.pesel.text();
    }
    QString GetLookupText() const override { return GetDisplayName(); }
};

// Compares the year of the working period, not today's date: 2013 gives true, 2014 gives false.
// Without a working period the answer is false, so the newer rules apply.
bool PeriodBefore2014()
{
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    return period && PeriodYear(*period) < 2014;
}

} // namespace

// The id is asked for at the click and not when the button is made, so a form that gets its id
// from a later save can be printed with the same button.
QPushButton *NewFpomPrintButton(QWidget *parent, std::function<int()> formId, bool menu)
{
    auto *button = new QPushButton(menu ? QStringLiteral("Drukuj") : QStringLiteral("Drukuj..."), parent);
    // Shared by the plain button and by both menu entries. It captures copies, because it outlives
    // this function inside the signal connections.
    const auto print = [button, formId](bool confirmation) {
        RunButtonHandler([button, formId, confirmation] {
            const int id = formId();
            // A form not yet stored has no id to report on, so the click ends quietly, before the
            // button is disabled.
            if (id <= 0)
                return;
            button->setEnabled(false);
            TFPomReportParameter parameter;
            parameter.FpomId = id;
            // This flag is the sole difference between the two menu entries: both run the same
            // report call.
            parameter.All = confirmation;
            try {
                RunFpomReport(parameter);
            } catch (...) {
                // The button has to come back after a failed report too. The exception is then
                // passed on, so that RunButtonHandler still gets to see it.
                button->setEnabled(true);
                throw;
            }
            button->setEnabled(true);
        });
    };
    if (!menu) {
        QObject::connect(button, &QPushButton::clicked, button, [print] { print(false); });
        return button;
    }
    auto *items = new QMenu(button);
    QObject::connect(items->addAction(QStringLiteral("Formularz przyjęcia metali")), &QAction::triggered, button,
                     [print] { print(false); });
    QObject::connect(items->addAction(QStringLiteral("Potwierdzenie przyjęcia odpadów")), &QAction::triggered, button,
                     [print] { print(true); });
    // With a menu attached, a click opens the menu, which is why no clicked handler is connected
    // in this branch.
    button->setMenu(items);
    return button;
}

template <typename Doc> void TReceiptDocumentFrameOf<Doc>::AddDateAndContrahent()
{
    FDate = NewDateEdit(this->FieldsPanel, [this] { this->CheckModified(); });
    // The three callbacks show the date, write it back and tell whether it differs. It is written
    // at midnight but compared by day, so a stored time of day does not by itself make the
    // document look changed.
    this->AddCustomField(
        QStringLiteral("Data"), FDate, true,
        [this](const TBean &bean) { SetDateEditValue(FDate, this->Of(bean).date.date()); },
        [this](TBean &bean) { this->Of(bean).date = QDateTime(DateEditValue(FDate), QTime(0, 0)); },
        [this](const TBean &bean) { return DateEditValue(FDate) != this->Of(bean).date.date(); });

    this->BeginGroup(QStringLiteral("Kontrahent"));
    Contrahent = new TContrahentField(this->FieldsPanel, QStringLiteral("Wybierz..."));
    Contrahent->Changed = [this] { this->CheckModified(); };
    // Compared by id rather than by pointer: the same contractor held as another object, for
    // instance after a reload of the cache, is no change.
    this->AddCustomField(
        QStringLiteral("Nazwa"), Contrahent, false,
        [this](const TBean &bean) { Contrahent->Take(this->Of(bean).contrahent); },
        [this](TBean &bean) { this->Of(bean).contrahent = Contrahent->Chosen; },
        [this](const TBean &bean) { return Contrahent->ChosenId() != IdOf(this->Of(bean).contrahent); });
    this->EndGroup();
}

// The member's body stands in this source file, so other units that build on the template can link
// only to the instances made here. A third document type would need its own line.
template class TReceiptDocumentFrameOf<TFpom>;
template class TReceiptDocumentFrameOf<TScrap>;

QString FpomListMessage(int index, const QString &number)
{
    switch (index) {
    case 0:
        return QStringLiteral("Należy zaznaczyć formularz");
    case 1:
        return QStringLiteral("Czy na pewno usunąć formularz <sel>") + number + QStringLiteral("</sel>?");
    case 2:
        return QStringLiteral("Formularz został usunięty");
    // The forms' list passes indexes outside 0 to 2 to its base class and does not get here with
    // them; another caller receives an empty string.
    default:
        return {};
    }
}

// Without a working period the result is a null date, so callers must be ready for a new form that
// has no valid date yet.
QDateTime NewFpomDate()
{
    const TWorkingContext &context = WorkingContext();
    if (!context.CurrentPeriod)
        return {};
    return DefaultEntryDate(PeriodSpanOf(*context.CurrentPeriod, context.CurrentSemester), false, 0);
}

// ================================================================ list (11)

TFpomListFrame::TFpomListFrame()
{
    // The default editor, used for new forms. OpenEditor sets the panel again for the form it is
    // about to open.
    SetEditorPanel(fnFpomFrame);
}

void TFpomListFrame::InitColumns()
{
    SetCaption(QStringLiteral("Skup surowców od ludności"));
    using F = TFpom;
    // Name and PESEL come from the contractor when the form has one and otherwise from the form's
    // own fields, so that both kinds of form fill the same columns.
    SetColumns({RowNumberColumn(QStringLiteral("Lp."), 40),
                Date(
                    QStringLiteral("Data"), 75, [](const F &f) { return f.date.date(); }, true)
                    .Filter(edCustom, [] { return FilterEditLinks().DateFromTo; }),
                Text(QStringLiteral("Nr formularza"), 100, [](const F &f) { return f.number.text(); }),
                Text(QStringLiteral("Imię i nazwisko"), 149,
                     [](const F &f) { return f.contrahent ? f.contrahent->short_name.text() : f.surname.text(); }),
                Text(QStringLiteral("PESEL"), 95,
                     [](const F &f) { return f.contrahent ? f.contrahent->pesel.text() : f.pesel.text(); })});
}

void TFpomListFrame::FetchBeans()
{
    // The reload has to precede the copy into Beans; otherwise the list would show the forms as
    // they stood at the previous reload.
    ReloadCachedList(clkFpoms);
    const TFpomList &forms = CachedList<TFpom>(clkFpoms);
    Beans.assign(forms.begin(), forms.end());
}

// The new form gets nothing but a date here. Its Id is still 0, by which StoreForm later
// recognises a first save and adds department, period and, where due, a number.
void TFpomListFrame::BeforeAdd()
{
    auto form = std::make_shared<TFpom>();
    form->date = NewFpomDate();
    SelectedBean = form;
}

void TFpomListFrame::DeleteBeanBtnClick()
{
    // The base class handles the click first; with nothing selected the method then ends before
    // the question is asked.
    TBeanListFrame::DeleteBeanBtnClick();
    if (!SelectedBean)
        return;
    // The question names the selected form's number, so it has to be built while the form is still
    // selected, ahead of the deletion and of AfterDelete.
    if (MainServices().AskYesNo(GetListMessage(1)) != mrYes)
        return;
    FpomBFInstance()->DeleteFpom(SelectedBean->Id);
    MainServices().ShowToast(GetListMessage(2));
    AfterDelete();
}

// Answers 0 to 2 with the forms' own texts and leaves other indexes to the base class. With no
// selection the number is empty, so message 0 can be asked for at such a time.
QString TFpomListFrame::GetListMessage(int index)
{
    if (index < 0 || index > 2)
        return TBeanListFrameOf<TFpom>::GetListMessage(index);
    return FpomListMessage(index, SelectedBean ? static_cast<const TFpom &>(*SelectedBean).number.text() : QString());
}

void TFpomListFrame::OpenEditor(const TBeanPtr &bean, bool replace)
{
    const auto *form = dynamic_cast<const TFpom *>(bean.get());
    // A new form has no contractor yet either; the test of the Id keeps it out of the editor of
    // 2013. The panel must be set before the base class opens the editor.
    SetEditorPanel(form && form->Id > 0 && !form->contrahent ? fnFPom13Frame : fnFpomFrame);
    TBeanListFrameOf<TFpom>::OpenEditor(bean, replace);
    // The two kinds open in different editors: stepping from one to the other
    // would show a form in the wrong one, so a list holding both offers no
    // record navigation.
    bool withContrahent = false, withoutContrahent = false;
    // Looks at the whole list, not just at the opened form: five forms with a contractor and one
    // without are enough to switch navigation off, while six with a contractor keep it.
    for (const auto &listed : Beans) {
        const bool has = listed->contrahent != nullptr;
        withContrahent = withContrahent || has;
        withoutContrahent = withoutContrahent || !has;
    }
    // The base class has put the new editor on top by now. The cast yields null when the top frame
    // is something else, and then nothing is changed.
    auto *editor = dynamic_cast<TBeanEditFrame *>(MainServices().TopFrame());
    if (editor && editor->EditExisting && withContrahent && withoutContrahent) {
        editor->EditExisting = false;
        // The flag was cleared after the editor had opened, so the navigation has to be refreshed
        // to take notice of it.
        MainServices().UpdateRecordNavigation();
    }
}

// ================================================================ form of 2013 (135)

TFPom13Frame::TFPom13Frame()
{
    SetDirectSave(true);
    KeepOpen = true;
    CaptionLabel->setText(QStringLiteral("Przekazanie odpadów metali"));
    FDate = NewDateEdit(FieldsPanel, [this] { CheckModified(); });
    AddCustomField(
        QStringLiteral("Data"), FDate, true,
        [this](const TBean &bean) { SetDateEditValue(FDate, Of(bean).date.date()); },
        [this](TBean &bean) { Of(bean).date = QDateTime(DateEditValue(FDate), QTime(0, 0)); },
        [this](const TBean &bean) { return DateEditValue(FDate) != Of(bean).date.date(); });
    FNumber = AddTextField(QStringLiteral("Nr formularza"), &TFpom::number);
    CheckTypedNumber(FNumber, dkFpomUntil2013);
    // This editor takes the mass in Mg, as it is stored, whereas the newer ones show kilograms.
    // Four decimals give steps of 0.1 kg: 12.5 kg is entered as 0.0125.
    FMass = AddNumberField(QStringLiteral("Masa [Mg]"), &TFpom::mass, 4);
    // The box itself accepts 0, so that an empty form can be shown; the rule added below is what
    // refuses it when saving.
    FMass->setMinimum(0);
    FSurname = AddTextField(QStringLiteral("Imię i nazwisko"), &TFpom::surname, true);
    FSearchPerson = new TLookupEdit(QStringLiteral("szukaj osoby..."), FieldsPanel);
    AddFieldRow(QString(), FSearchPerson, false);
    // Copies the person's details into the form; no link to the chosen person is kept, so later
    // edits here do not reach the earlier form. The fields filled are partly created further down,
    // which works because the callback runs only once a person is chosen.
    FSearchPerson->Chosen = [this](const TBeanPtr &bean) {
        const TFPomPerson &person = static_cast<const TFpomPersonBean &>(*bean).Person;
        FSurname->setText(person.surname.text());
        FPesel->setText(person.pesel.text());
        FDocNumber->setText(person.document_number.text());
        FAddress1->setText(person.address1.text());
        FAddress2->setText(person.address2.text());
        CheckModified();
    };
    FPesel = AddTextField(QStringLiteral("PESEL"), &TFpom::pesel);
    // Limits typing to at most 13 digits. An empty box is accepted as well, so the PESEL stays
    // optional.
    FPesel->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,13}")), FPesel));
    FDocNumber = AddTextField(QStringLiteral("Numer dok. tożsamości"), &TFpom::document_number);
    FAddress1 = AddTextField(QStringLiteral("Adres"), &TFpom::address1);
    // The empty label makes this the second line of the address above.
    FAddress2 = AddTextField(QString(), &TFpom::address2);
    QPlainTextEdit *companyData = AddMemoField(
        QStringLiteral("Nazwa i adres siedziby przedsiębiorstwa\nprzekazującego odpady"), &TFpom::company_data);
    AsWidget(companyData)->setMaximumHeight(70);
    AddTextField(QStringLiteral("Źródło pochodzenia odpadów"), &TFpom::source);
    AddTextField(QStringLiteral("Rodzaj produktu, z którego\npowstały odpady"), &TFpom::waste_origin);
    AddRule(
        FMass, [this] { return NumberEditValue(FMass) > 0; }, QStringLiteral("Masa musi być większa niż 0"));
    // Tests the trimmed text, so a name of blanks is refused; StoreForm trims the same way before
    // it writes.
    AddRule(
        FSurname, [this] { return !FSurname->text().trimmed().isEmpty(); },
        QStringLiteral("Należy podać imię i nazwisko"));
    PrintBtn = NewFpomPrintButton(
        this, [this] { return Bean() ? Bean()->Id : 0; }, false);
    AddBottomButton(PrintBtn);
    FollowSavedState(PrintBtn);
    Store = [this](TFpom &form) { StoreForm(form); };
    resize(640, 640);
}

void TFPom13Frame::ResetFrame()
{
    TBeanEditFrameOf<TFpom>::ResetFrame();
    LimitPickerToPeriod(FDate, 0);
    // Stays empty when no department is chosen. The box is still given the empty list below, so
    // that persons of a department chosen earlier do not remain on offer.
    std::vector<TFPomPerson> persons;
    if (const TDepartmentPtr &department = WorkingContext().CurrentDepartment)
        DataDao()->GetFpomPersons(*department, persons);
    TBeanList beans;
    for (const TFPomPerson &person : persons) {
        auto bean = std::make_shared<TFpomPersonBean>();
        bean->Person = person;
        beans.push_back(bean);
    }
    FSearchPerson->SetBeans(beans);
}

// A stored form is read again on every showing, into the same object that the base class then
// displays. The read must come first, or the fields would be filled from the shorter data of the
// list.
void TFPom13Frame::ShowBean(const TBeanPtr &bean)
{
    const auto form = std::static_pointer_cast<TFpom>(bean);
    if (form && form->Id > 0)
        DataDao()->GetFpom(form);
    TBeanEditFrameOf<TFpom>::ShowBean(bean);
}

void TFPom13Frame::StoreForm(TFpom &form)
{
    form.number = form.number.text().trimmed();
    form.surname = form.surname.text().trimmed();
    form.pesel = form.pesel.text().trimmed();
    // The form of 2013 names one entry: it takes the form's date and mass,
    // so that the printed form and the register agree. A form without an
    // entry is stored alone.
    TKeoElementPtr entry;
    // Takes the first entry that is not marked deleted; further ones are left as they are.
    for (const TKeoElementPtr &item : form.elements)
        if (!item->Deleted) {
            entry = item;
            break;
        }
    if (entry) {
        entry->date = form.date;
        entry->received_mass = form.mass;
        // The date and mass were set from code and not through an item editor, so the entry has to
        // be marked as changed here.
        entry->Modified = true;
        // The warehouse movement repeats date and mass of the entry, so both are carried over to
        // keep stock and register equal. It holds a plain date, without the time.
        if (entry->warehouse_element && !entry->warehouse_element->Deleted) {
            entry->warehouse_element->date = form.date.date();
            entry->warehouse_element->mass = form.mass;
        }
    }
    // The store and the read work on a shared pointer, while only a reference is at hand here,
    // hence the copy. The copied list points to the same entry objects, so the changes made above
    // are in it.
    auto held = std::make_shared<TFpom>(form);
    FpomBFInstance()->StoreFpom(held);
    DataDao()->GetFpom(held);
    // Puts the entries just read from the database in place of the edited ones, so that a second
    // save starts from the stored state.
    form.elements = held->elements;
    ReloadCachedList(clkFpoms);
    SavedMessage = QStringLiteral("Zmiany zostały zapisane");
}

// ================================================================ form (125)

TFpomFrame::TFpomFrame()
{
    SetDirectSave(true);
    KeepOpen = true;
    CaptionLabel->setText(QStringLiteral("Skup surowców od ludności"));

    BeginGroup(QStringLiteral("Formularz przyjęcia metali"));
    FNumber = AddTextField(QStringLiteral("Numer"), &TFpom::number);
    // The number is checked as a document of the kind used from 2014; the editor of 2013 checks
    // against its own kind.
    CheckTypedNumber(FNumber, dkFpomFrom2014);
    FSource = AddTextField(QStringLiteral("Źródło pochodzenia odpadów"), &TFpom::source);
    FComment = AddMemoField(QStringLiteral("Komentarz"), &TFpom::comment);
    FCompanyData = AddMemoField(QStringLiteral("Nazwa i adres siedziby przedsiębiorstwa\nprzekazującego odpady"),
                                &TFpom::company_data);
    // Two or three lines each: the item grid takes the height.
    AsWidget(FCompanyData)->setMaximumHeight(60);
    AsWidget(FComment)->setMaximumHeight(60);
    EndGroup();
    AddDateAndContrahent();

    // Items hold their mass in Mg and the column shows kilograms: 0.25 appears as 250.00. Type 6
    // is what counts as scrap here, in the item editor and in the numbering of the form.
    WasteGrid = AddElementGrid<TKeoElement>(
        QStringLiteral("Lista przyjętych odpadów"), &TFpom::elements,
        {RowNumberColumn(QStringLiteral("Lp."), 30),
         TextColumn<TKeoElement>(QStringLiteral("Towar"), 135, ReceivedLineText),
         TextColumn<TKeoElement>(
             QStringLiteral("Złom"), 50,
             [](const TKeoElement &item) { return item.type == 6 ? QStringLiteral("Tak") : QStringLiteral("Nie"); }),
         NumberColumn<TKeoElement>(QStringLiteral("Masa [kg]"), 90, 2,
                                   [](const TKeoElement &item) { return item.received_mass * 1000; }),
         NumberColumn<TKeoElement>(QStringLiteral("Wartość [zł]"), 90, 2,
                                   [](const TKeoElement &item) { return item.waste_value; })},
        nullptr, fnFpomKeoElementFrame);
    WasteGrid->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    WasteGrid->NoSelectionMessage = QStringLiteral("Należy zaznaczyć kod na liście");
    WasteGrid->DeleteQuestion = [](const TBean &bean) {
        return QStringLiteral("Czy na pewno usunąć kod <sel>") + FpomCodeText(static_cast<const TKeoElement &>(bean)) +
               QStringLiteral("</sel>?");
    };
    WasteGrid->Clone = CloneReceivedLine;
    // A new item starts as scrap and with the date now in the picker, which may not be saved yet.
    // Changing the form's date later does no harm, since StoreForm dates the items anew.
    WasteGrid->NewElement = [this] {
        auto item = std::make_shared<TKeoElement>();
        item->type = 6;
        item->entry_status = 1;
        item->date = QDateTime(DateEditValue(FDate), QTime(0, 0));
        return item;
    };
    // The grid's own handler is kept and called after the sums, because the assignment below would
    // otherwise drop it. It may be empty, and calling an empty std::function throws, hence the
    // test.
    const auto changed = WasteGrid->OnChanged;
    WasteGrid->OnChanged = [this, changed] {
        ShowSums();
        if (changed)
            changed();
    };
    // Up to 2013 a form names one waste code.
    QObject::disconnect(WasteGrid->AddBtn, &QPushButton::clicked, WasteGrid, nullptr);
    // Takes the place of the grid's own handler, removed just above; with both connected the item
    // editor would open in spite of the refusal. In a period before 2014 the first item is
    // accepted, as the count is then 0, and the second is refused.
    connect(WasteGrid->AddBtn, &QPushButton::clicked, this, [this] {
        RunButtonHandler([this] {
            if (Before2014() && WasteGrid->ShownElements().size() == 1) {
                MainServices().ShowInfo(QStringLiteral("Do 2013 roku można wybierać tylko jeden kod odpadu"));
                return;
            }
            WasteGrid->AddElement();
        });
    });
    FSumL = NewValueLabel(FieldsPanel);
    AddFieldRow(QStringLiteral("Suma:"), FSumL, false);

    // Adds up what the grid shows at the moment of the check, so the rule below sees items added
    // or removed since the form was opened.
    const auto liveMass = [this] {
        double mass = 0;
        for (const TBeanPtr &bean : WasteGrid->ShownElements())
            mass += static_cast<const TKeoElement &>(*bean).received_mass;
        return mass;
    };
    // The form has no mass field of its own, so the message is tied to the sums label.
    AddRule(
        FSumL, [liveMass] { return liveMass() > 0; }, QStringLiteral("Masa musi być większa niż 0"));
    // A form saved here therefore has a contractor, and this is also what brings it back to this
    // editor when it is opened from the list.
    AddRule(
        Contrahent, [this] { return Contrahent->Chosen != nullptr; }, QStringLiteral("Należy wybrać kontrahenta"));
    PrintBtn = NewFpomPrintButton(
        this, [this] { return Bean() ? Bean()->Id : 0; }, true);
    AddBottomButton(PrintBtn);
    FollowSavedState(PrintBtn);
    Store = [this](TFpom &form) { StoreForm(form); };
    resize(720, 640);
}

bool TFpomFrame::ConfirmSave()
{
    // The first item of the list without its warehouse, else without its card, named by its date.
    const auto refuse = [](const QString &what, const TKeoElement &item) {
        MainServices().ShowInfo(QStringLiteral("Należy wybrać %1 dla pozycji z dnia <sel>").arg(what) +
                                QLocale().toString(item.date.date(), QLocale::ShortFormat) + QStringLiteral("</sel>"));
        return false;
    };
    for (const TBeanPtr &bean : WasteGrid->ShownElements()) {
        const auto &item = static_cast<const TKeoElement &>(*bean);
        // An item without a warehouse movement, or with one marked deleted, passes: goods need not
        // go into stock. What is refused is a live movement that names no warehouse.
        if (item.warehouse_element && !item.warehouse_element->Deleted && !item.warehouse_element->warehouse)
            return refuse(QStringLiteral("magazyn"), item);
    }
    // A second pass, so missing warehouses are reported before missing cards: a last item without
    // a warehouse is named ahead of a first item without a card.
    for (const TBeanPtr &bean : WasteGrid->ShownElements()) {
        const auto &item = static_cast<const TKeoElement &>(*bean);
        // An item marked NeedsNewCard may lack a card at this point, because StoreForm obtains one
        // before it writes.
        if (!item.keo && !item.NeedsNewCard)
            return refuse(QStringLiteral("KEO"), item);
    }
    return true;
}

bool TFpomFrame::Before2014() const
{
    // The working period decides, not the date typed into the form.
    return PeriodBefore2014();
}

void TFpomFrame::ResetFrame()
{
    TBeanEditFrameOf<TFpom>::ResetFrame();
    // Both reloads serve what follows: the contractors are refreshed before the search box is
    // filled, and the cards are what ResolveFpomItemCode searches.
    ReloadCachedList(clkContrahents);
    ReloadCachedList(clkKeoCards);
    Contrahent->FillSearch();
}

void TFpomFrame::ShowBean(const TBeanPtr &bean)
{
    const auto form = std::static_pointer_cast<TFpom>(bean);
    // A stored form is read with its items whole: an item stored again must
    // hold every column it had. A form handed over with its items (a
    // weighing's entry added to it) is shown as it is.
    if (form && form->Id > 0 && form->elements.empty())
        DataDao()->GetFpom(form);
    // Done before the base class fills the grid, because the grid's texts and the delete question
    // draw on the item's code.
    if (form)
        for (const TKeoElementPtr &item : form->elements)
            ResolveFpomItemCode(*item);
    TBeanEditFrameOf<TFpom>::ShowBean(bean);
    const bool stored = form && form->Id > 0;
    // The hint shows on a new form that an empty number may be filled in by the save. A stored
    // form gets no hint, even if its number is empty.
    FNumber->setPlaceholderText(stored ? QString() : QStringLiteral("{automatyczne}"));
    PrintBtn->setEnabled(stored);
    // Comment and company data take turns: exactly one of them is visible, depending on the year
    // of the working period.
    SetFieldVisible(FComment, !Before2014());
    SetFieldVisible(FCompanyData, Before2014());
    // Comes after the base class has filled the grid, since the sums are read from it.
    ShowSums();
}

// Recomputes both totals from the shown items. Two items of 0.012 and 0.0305 Mg, worth 24 and 61,
// give "42,50 kg   85,00 zł".
void TFpomFrame::ShowSums()
{
    double mass = 0, value = 0;
    for (const TBeanPtr &bean : WasteGrid->ShownElements()) {
        const auto &item = static_cast<const TKeoElement &>(*bean);
        mass += item.received_mass;
        value += item.waste_value;
    }
    FSumL->setText(FpomMoneyText(mass * 1000) + QStringLiteral(" kg   ") + FpomMoneyText(value) +
                   QStringLiteral(" zł"));
}

void TFpomFrame::StoreForm(TFpom &form)
{
    const TWorkingContext &context = WorkingContext();
    // Noted at the start, because form.Id is set further down and the closing message still has to
    // know whether this was the first save.
    const bool isNew = form.Id == 0;
    form.number = form.number.text().trimmed();
    if (isNew) {
        form.department = context.CurrentDepartment;
        form.period = context.CurrentPeriod;
        // Only a form's first save numbers it, and only for a scrap item.
        bool scrap = false;
        for (const TKeoElementPtr &item : form.elements)
            scrap = scrap || (!item->Deleted && item->type == 6);
        // A number typed by the user is kept. Otherwise one live item of type 6 is enough; items
        // marked deleted do not count, so a form of other raw materials alone stays without a
        // number.
        if (form.number.text().isEmpty() && scrap) {
            form.number = ProposeDocumentNumber(dkFpomFrom2014, nullptr, form.contrahent, {}, form.date.date());
            const QString fresh = CommitDocumentNumber(true);
            // The commit may answer with a different number, which then wins; after an empty
            // answer the proposed one remains.
            if (!fresh.isEmpty())
                form.number = fresh;
        }
    }
    SumFpomItems(form);
    // Finds the items that still need a card. The callback supplies a numbered card for a code in
    // the current department, and the resulting cards go to the store together with the form.
    const TKeoList newCards = ShareNewFpomCards(form, [&context](const TWasteCodePtr &code) {
        return NumberedKeoCardForDepartment(code, context.CurrentDepartment);
    });
    // Items and their live warehouse movements take the form's date, whatever date they were
    // entered with, so one receipt does not spread over several days.
    for (const TKeoElementPtr &item : form.elements) {
        item->date = form.date;
        if (item->warehouse_element && !item->warehouse_element->Deleted)
            item->warehouse_element->date = form.date.date();
    }
    auto held = std::make_shared<TFpom>(form);
    FpomBFInstance()->StoreFpom(held, newCards);
    // The store gave its Id to the copy. Without taking it over, the next save would count as a
    // first one again and could create a second form.
    form.Id = held->Id;
    DataDao()->GetFpom(held);
    form.elements = held->elements;
    for (const TKeoElementPtr &item : form.elements)
        ResolveFpomItemCode(*item);
    ReloadCachedList(clkKeoCards);
    ReloadCachedList(clkFpoms);
    SavedMessage = isNew ? QStringLiteral("Pozycja została zapisana") : QStringLiteral("Zmiany zostały zapisane");
    // After the first save the hint no longer holds, also where the form had no scrap and got no
    // number.
    FNumber->setPlaceholderText(QString());
}

// ================================================================ item (126)

TFpomKeoElementFrame::TFpomKeoElementFrame()
{
    CaptionLabel->setText(QStringLiteral("Przyjęty odpad"));
    // Stock keeps its own reference to the code, apart from m_code, so clearing has to empty that
    // and the product too. Stock is created further down; the callback does not need it before the
    // first click.
    ClearWasteCode = NewClearWasteCodeButton([this] {
        Stock->WasteCode = nullptr;
        Stock->SetProduct(nullptr);
        ShowLabels();
    });
    AddWasteCodeGroup(QStringLiteral("Kod odpadu"), QStringLiteral("Kod"), ClearWasteCode);
    AddCardField(false, [this](TKeoElement &item) {
        item.keo = ChosenCard();
        // No card of the code yet: the form's save makes one.
        item.NeedsNewCard = m_cards.empty();
    });
    FWasteOrigin =
        AddTextField(QStringLiteral("Rodzaj produktu, z którego\npowstały odpady"), &TKeoElement::waste_origin);

    // One decimal of a kilogram. A change of mass keeps the price and recomputes the value.
    FReceivedMass = NewNumberEdit(FieldsPanel, 1, [this] { ValueFromPrice(); });
    FReceivedMass->setMinimum(0);
    // Shown in kilograms, kept in Mg: 12.5 is stored as 0.0125. Dividing and multiplying by 1000
    // may leave a tiny rounding error, so the comparison allows 0.00001 kg, far below the 0.1 kg
    // step of the box.
    AddCustomField(
        QStringLiteral("Masa [kg]"), FReceivedMass, true,
        [this](const TBean &bean) { SetNumberEditValue(FReceivedMass, Of(bean).received_mass * 1000); },
        [this](TBean &bean) { Of(bean).received_mass = NumberEditValue(FReceivedMass) / 1000; },
        [this](const TBean &bean) {
            return std::abs(NumberEditValue(FReceivedMass) - Of(bean).received_mass * 1000) > 0.00001;
        });
    FWasteValue = NewNumberEdit(FieldsPanel, 2, [this] { PriceFromValue(); });
    FWasteValue->setMinimum(0);
    // The tolerance of 0.001 lies below the box's step of 0.01, so a real edit is noticed and
    // rounding noise is not.
    AddCustomField(
        QStringLiteral("Wartość odpadów [zł]"), FWasteValue, false,
        [this](const TBean &bean) { SetNumberEditValue(FWasteValue, Of(bean).waste_value); },
        [this](TBean &bean) { Of(bean).waste_value = NumberEditValue(FWasteValue); },
        [this](const TBean &bean) { return std::abs(NumberEditValue(FWasteValue) - Of(bean).waste_value) > 0.001; });
    FUnitPrice = NewNumberEdit(FieldsPanel, 2, [this] { ValueFromPrice(); });
    FUnitPrice->setMinimum(0);
    AddCustomField(
        QStringLiteral("Koszt zł/kg"), FUnitPrice, false,
        [this](const TBean &bean) { SetNumberEditValue(FUnitPrice, Of(bean).unit_price); },
        [this](TBean &bean) { Of(bean).unit_price = NumberEditValue(FUnitPrice); },
        [this](const TBean &bean) { return std::abs(NumberEditValue(FUnitPrice) - Of(bean).unit_price) > 0.001; });
    FMaterial =
        NewRadioGroup(FieldsPanel, {QStringLiteral("Złom, metal kolorowy itp."), QStringLiteral("Inny surowiec")},
                      [this] { Changed(); });
    // Type 6 selects the first button and other types the second. Writing back gives 6 or 2, so an
    // item of some further type becomes 2 once it is stored, though merely showing it is not taken
    // as a change.
    AddCustomField(
        QStringLiteral("Rodzaj surowca"), RadioGroupBox(FMaterial), false,
        [this](const TBean &bean) { SetRadioGroupValue(FMaterial, Of(bean).type == 6 ? 0 : 1); },
        [this](TBean &bean) { Of(bean).type = RadioGroupValue(FMaterial) == 1 ? 2 : 6; },
        [this](const TBean &bean) { return RadioGroupValue(FMaterial) != (Of(bean).type == 6 ? 0 : 1); });

    // "Towar" and "Magazyn" above the code.
    Stock = std::make_unique<TProductWarehouseChoice>(FieldsPanel, [this] {
        ShowLabels();
        Changed();
    });
    FieldsLayout->insertRow(0, Stock->ProductGB);
    FieldsLayout->insertRow(1, Stock->StockGB);
    // The two null arguments remove whatever handlers this signal had, so that the click below
    // opens the chooser with this frame's own checks.
    QObject::disconnect(Stock->ChooseProductBtn, &QPushButton::clicked, nullptr, nullptr);
    connect(Stock->ChooseProductBtn, &QPushButton::clicked, this, [this] {
        RunButtonHandler([this] {
            // The chooser closes only when the product was accepted. After a refusal it stays
            // open, so that the user can pick another one.
            OpenProductChooser(m_code, [this](const TProductPtr &product) {
                if (TakeProduct(product, true))
                    MainServices().CloseChildFrame();
            });
        });
    });
    // No check of the kind of goods is needed here: ResetFrame gives this box only products marked
    // as metal or material.
    Stock->FSearchProduct->Chosen = [this](const TBeanPtr &bean) {
        TakeProduct(std::static_pointer_cast<TProduct>(bean), false);
    };
    Fields.push_back({Stock->ProductGB,
                      [this](const TBean &bean) {
                          // The code is handed over before Show, so that Stock displays the
                          // movement with the current code and not that of the item edited before.
                          Stock->WasteCode = m_code;
                          Stock->Show(Of(bean).warehouse_element);
                          ShowLabels();
                      },
                      [this](TBean &bean) {
                          TKeoElement &item = Of(bean);
                          TWarehouseDocumentElementPtr &stock = item.warehouse_element;
                          if (Stock->Warehouse) {
                              // The movement is created when a warehouse is first chosen; an
                              // existing one is reused and overwritten.
                              if (!stock)
                                  stock = std::make_shared<TWarehouseDocumentElement>();
                              // Set on each store, so switching the material changes the origin
                              // too: type 6 gives 1, other types give 50. It reads item.type, so
                              // the material's field, added earlier, must be stored before this
                              // one.
                              stock->origin = item.type == 6 ? kFpomScrapOrigin : kFpomMaterialOrigin;
                              Stock->StoreInto(*stock, NumberEditValue(FReceivedMass) / 1000, item.date.date());
                          } else if (stock) {
                              // An item never stored drops it; a stored one deletes it with the form.
                              if (item.Id <= 0)
                                  stock = nullptr;
                              else
                                  stock->Deleted = true;
                          }
                      },
                      [this](const TBean &bean) { return Stock->Differs(Of(bean).warehouse_element); }});

    AddRule(
        FReceivedMass, [this] { return NumberEditValue(FReceivedMass) > 0; },
        QStringLiteral("Masa odpadu musi być większa niż 0"));
    AddRule(
        FWastecodeL, [this] { return m_code != nullptr; }, QStringLiteral("Należy wybrać kod odpadu lub towar"));
    // A card has to be chosen only if the code has some. With an empty list the item is accepted
    // and marked for a new card.
    AddRule(
        FKeo, [this] { return m_cards.empty() || ChosenCard() != nullptr; },
        QStringLiteral("Należy wybrać kartę ewidencji odpadu"));
    // The warehouse becomes compulsory once a real product is chosen; an item with a mere waste
    // code may do without.
    AddRule(
        Stock->FWarehouse, [this] { return Stock->Warehouse || !Stock->HasRealProduct(); },
        QStringLiteral("Należy wybrać magazyn"));
    resize(560, 600);
}

// Defined here, where TProductWarehouseChoice is a complete type: the header only declares it, and
// unique_ptr needs the full type to delete it.
TFpomKeoElementFrame::~TFpomKeoElementFrame() = default;

void TFpomKeoElementFrame::ResetFrame()
{
    TPszokLineFrameOf<TKeoElement>::ResetFrame();
    FSearchWastecode->clear();
    ReloadCachedList(clkWarehouses);
    ReloadCachedList(clkProducts);
    ReloadCachedList(clkKeoCards);
    TBeanList products;
    // Offers products that can be taken from the public, by the same two marks that TakeProduct
    // tests for a choice from the chooser.
    for (const TProductPtr &product : CachedList<TProduct>(clkProducts))
        if (product->is_metal || product->is_material)
            products.push_back(product);
    Stock->FSearchProduct->SetBeans(products);
    Stock->FSearchProduct->clear();
}

bool TFpomKeoElementFrame::TakeWasteCode(const TWasteCodePtr &code)
{
    // A chapter or group is no code.
    if (!code || code->level < 2)
        return false;
    // m_code has to be set before FillCards and ShowLabels, as both read it.
    m_code = code;
    ShowBeanInLabel(FWastecodeL, code.get());
    Stock->WasteCode = code;
    Stock->SetProduct(code->product);
    FillCards();
    ShowLabels();
    CheckModified();
    return true;
}

// Returns whether the product was accepted. All checks come before the first assignment, so a
// refusal leaves code, product and price as they were. `checked` asks for the test of the kind of
// goods, needed when the product comes from the unfiltered chooser.
bool TFpomKeoElementFrame::TakeProduct(const TProductPtr &product, bool checked)
{
    if (!product)
        return false;
    if (checked && !product->is_metal && !product->is_material) {
        MainServices().ShowInfo(QStringLiteral("Należy wybierać towar, który można przyjąć od ludności."));
        return false;
    }
    // The code is looked up in the cache by id; a product without a code, or with one the cache
    // lacks, is refused.
    const TWasteCodePtr code = product->wastecode ? CachedWasteCode(product->wastecode->Id) : nullptr;
    if (!code) {
        MainServices().ShowInfo(QStringLiteral("Należy wybierać towar, dla którego określono kod odpadu"));
        return false;
    }
    // Loaded before it is handed to Stock and before its price is read below.
    WarehouseBF().LoadProduct(*product);
    m_code = code;
    ShowBeanInLabel(FWastecodeL, code.get());
    Stock->WasteCode = code;
    Stock->SetProduct(product);
    FillCards();
    ShowLabels();
    // The product's price replaces the one in the box, and the value is then recomputed for the
    // mass already entered.
    SetNumberEditValue(FUnitPrice, product->unit_price);
    ValueFromPrice();
    CheckModified();
    return true;
}

void TFpomKeoElementFrame::ShowLabels()
{
    // The clear button appears only for a code chosen without a real product, since a product
    // brings its own code.
    ClearWasteCode->setVisible(m_code && !Stock->HasRealProduct());
}

void TFpomKeoElementFrame::FillCards()
{
    // Must be read before m_cards is cleared, because the choice refers to that list.
    const TKeoPtr before = ChosenCard();
    // The card to keep selected is the one chosen now, else the one the edited item holds, else 0
    // for none. This preserves the choice when the list is rebuilt.
    const int keptId = before ? before->Id : (CurrentBean ? IdOf(Of(*CurrentBean).keo) : 0);
    m_cards.clear();
    if (m_code)
        for (const TKeoPtr &card : CachedList<TKeo>(clkKeoCards))
            if (card->wastecode && card->wastecode->Id == m_code->Id)
                m_cards.push_back(card);
    // With a code but no matching card the combo offers a new card, and the empty m_cards is what
    // later sets NeedsNewCard. Without a code it asks for a product or code.
    FillPszokCardCombo(FKeo, m_cards, keptId,
                       m_code ? QStringLiteral("Nowa karta") : QStringLiteral("Wybierz produkt lub kod odpadu"));
}

void TFpomKeoElementFrame::ValueFromPrice()
{
    Recompute(false);
}

void TFpomKeoElementFrame::PriceFromValue()
{
    Recompute(true);
}

void TFpomKeoElementFrame::Recompute(bool priceFromValue)
{
    const double mass = NumberEditValue(FReceivedMass);
    // The value sets no price for a mass of 0.
    if (!m_computing && !m_filling && (!priceFromValue || mass > 0)) {
        m_computing = true;
        if (priceFromValue)
            SetNumberEditValue(FUnitPrice, FpomItemUnitPrice(NumberEditValue(FWasteValue), mass));
        else
            SetNumberEditValue(FWasteValue, FpomItemValue(mass, NumberEditValue(FUnitPrice)));
        m_computing = false;
    }
    // Runs even when nothing was computed, because the edit that led here still has to be noticed.
    Changed();
}
