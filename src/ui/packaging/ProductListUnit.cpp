/*
 * Shows the company's products in a filtered grid with two placements, told apart by IsChooser():
 * the main list, where products are managed, and a chooser from which an editor takes one.
 * ResetFrame reads the list again and then fills the filter row from the criteria shared through
 * ProductChooserFilter(), so a caller must set them before the reset. A pick is handed back
 * through the shared ChosenProduct(), after which the routine in OnProductChosen() runs. The
 * weighbridge button exchanges products with the scale's database and resets the list if anything
 * changed.
 */
#include "ProductListUnit.h"

#include "BeanEditUnit.h"
#include "BeanGridUnit.h"
#include "BeansPlain.h"
#include "BooleanEditLinkUnit.h"
#include "BusinessServices.h"
#include "DataUnit.h"
#include "DialogCodes.h"
#include "FilterValueUnit.h"
#include "FrameNumbers.h"
#include "GridUtils.h"
#include "MainServicesUnit.h"
#include "NumberFromToEditLinkUnit.h"
#include "ProductChooserUnit.h"
#include "ProductWeighbridgeSync.h"
#include "ThemeUtils.h"
#include "WarehouseBFUnit.h"
#include "WeightDao.h"

#include <QPushButton>

QString ProductTypeText(int productType)
{
    switch (productType) {
    case 1:
        return QStringLiteral("odpad");
    case 2:
        return QStringLiteral("produkt");
    case 3:
        return QStringLiteral("część sam.");
    case 4:
        return QStringLiteral("część ZSEiE");
    case 5:
        return QStringLiteral("sprzęt ZSEiE");
    default:
        return {};
    }
}

TProductListFrame::TProductListFrame()
{
    SetEditorPanel(fnProductFrame);
    const auto button = [this](const QString &caption, void (TProductListFrame::*handler)()) {
        auto *b = new QPushButton(caption, MainPanel);
        SetTag(b, 1);
        b->resize(80, 30);
        connect(b, &QPushButton::clicked, this,
                [this, handler] { RunButtonHandler([this, handler] { (this->*handler)(); }); });
        return b;
    };
    ChoseProductBtn = NewChooseButton([this] { ChoseProductBtnClick(); });
    SynchronizeBtn = button(QStringLiteral("Synchroni-\nzuj z wagą"), &TProductListFrame::SynchronizeBtnClick);
    // Taller than the helper's 30, because the caption takes two lines.
    SynchronizeBtn->resize(80, 44);
    BackBtn = NewBackButton();
}

bool TProductListFrame::IsChooser() const
{
    return IsChooserPlacement();
}

void TProductListFrame::InitColumns()
{
    SetCaption(QStringLiteral("Lista towarów"));
    // Seven rows at least: "Wróć" stands under "Synchroni- zuj z wagą" in the chooser.
    SetRowRange(7, 25);
    // A function, not a link: the shared editor is looked up only when the column asks for it.
    const auto yesNo = [] { return static_cast<TGridEditLink *>(FilterEditLinks().Boolean); };
    // The order must match the enum from ColName to ColWeight, with the row number as column 0. A
    // column inserted here without a change there would move the preset filters and the balloon to
    // the wrong column.
    SetColumns(
        {RowNumberColumn(QStringLiteral("Lp."), 30),
         Text(QStringLiteral("Nazwa"), 130, [](const TProduct &p) { return p.name.text(); }),
         Text(QStringLiteral("Kod odpadu"), 90,
              [](const TProduct &p) { return p.wastecode ? p.wastecode->code.text() : QStringLiteral("Brak"); }),
         Text(QStringLiteral("Rodzaj"), 0, [](const TProduct &p) { return ProductTypeText(p.product_type); }),
         Flag(QStringLiteral("Złom"), 50, [](const TProduct &p) { return p.is_metal; }).Filter(edCustom, yesNo),
         Flag(QStringLiteral("Surowiec"), 70, [](const TProduct &p) { return p.is_material; }).Filter(edCustom, yesNo),
         Number(QStringLiteral("Cena zł/kg"), 80, 2, [](const TProduct &p) { return p.unit_price; })
             .Filter(edCustom, [] { return static_cast<TGridEditLink *>(FilterEditLinks().NumberFromTo); }),
         Flag(QStringLiteral("ZSEiE"), 50, [](const TProduct &p) { return p.IsZseie(); }).Filter(edCustom, yesNo),
         Flag(QStringLiteral("Waga"), 50, [](const TProduct &p) { return p.to_weight; }).Filter(edCustom, yesNo)});
}

void TProductListFrame::FetchBeans()
{
    // Refreshed first, because Beans is filled from the cache.
    ReloadCachedList(clkProducts);
    Beans = CachedList<TProduct>(clkProducts);
}

void TProductListFrame::ResetFrame()
{
    // The product editor's rates.
    ReloadCachedList(clkVatRates);
    const bool chooser = IsChooser();
    ChoseProductBtn->setVisible(chooser);
    BackBtn->setVisible(chooser);
    DeleteBeanBtn->setVisible(!chooser);
    ApplyGlowButtonTheme(ChoseProductBtn, 1);
    TBeanListFrameOf<TProduct>::ResetFrame();
    // Shown from the menu the list shows every product: the raw-material
    // flag, which a caller's clearing leaves, goes too.
    if (!chooser) {
        ProductChooserFilter().ClearCriteria();
        ProductChooserFilter().only_material = false;
    }
    // Reads the criteria, so it must follow the clearing above.
    PresetFilterRow();
    PlaceButtons();
}

// Writes all five preset columns at each call, with an empty text where a criterion is off, so
// nothing stays from an earlier opening. With only_scrap alone set, ColMetal gets the "yes" value
// and the other four are emptied.
void TProductListFrame::PresetFilterRow()
{
    const TProductFilter &criteria = ProductChooserFilter();
    BeanGrid->SetFilterText(ColWasteCode, criteria.wastecode ? criteria.wastecode->code.text() : QString());
    const auto flag = [this](int column, bool on) {
        BeanGrid->SetFilterText(column, on ? BooleanFilterValue(true) : QString());
    };
    flag(ColMetal, criteria.only_scrap);
    flag(ColMaterial, criteria.only_material);
    flag(ColZseie, criteria.only_zseie);
    flag(ColWeight, criteria.only_weighed);
    ApplyFilter(0, {});
}

void TProductListFrame::PlaceButtons()
{
    TBeanListFrameOf<TProduct>::PlaceButtons();
    // Null until the constructor has made the buttons; a placement as early as that ends with the
    // base's part.
    if (!ChoseProductBtn)
        return;
    const int left = ButtonsLeft();
    const bool chooser = IsChooser();
    ChoseProductBtn->move(left, 60);
    // In the chooser the choose button stands at 60, so add and edit move down by 40. Edit then
    // takes 140, the place of the delete button, which ResetFrame hides there.
    AddBeanBtn->move(left, chooser ? 100 : 60);
    EditBeanBtn->move(left, chooser ? 140 : 100);
    DeleteBeanBtn->move(left, 140);
    SynchronizeBtn->move(left, 220);
    BackBtn->move(left, height() - 45);
}

// The new product is handed over as SelectedBean with its company set; type 1 shows as "odpad".
void TProductListFrame::BeforeAdd()
{
    auto product = std::make_shared<TProduct>();
    product->company = WorkingContext().CurrentCompany;
    product->product_type = 1;
    product->is_hidden = false;
    SelectedBean = product;
}

QString TProductListFrame::GetListMessage(int kind)
{
    switch (kind) {
    case 0:
        return QStringLiteral("Należy zaznaczyć towar");
    case 1:
        return QStringLiteral("Czy na pewno usunąć towar <sel>") + (Selected() ? Selected()->name.text() : QString()) +
               QStringLiteral("</sel>?");
    default:
        return QStringLiteral("Towar został usunięty");
    }
}

quint32 TProductListFrame::BalloonColumns()
{
    // One bit for each column with a balloon: ColWasteCode is 2, so the mask is 4.
    return 1u << ColWasteCode;
}

QStringList TProductListFrame::GetBalloonTitles(const TBean &bean)
{
    const auto &product = static_cast<const TProduct &>(bean);
    // Entries start at column 1, hence the minus one: the code's column 2 is entry 1 of 8, and the
    // others stay empty.
    QStringList titles(ColWeight);
    titles[ColWasteCode - 1] = product.wastecode ? product.wastecode->code.text() : QString();
    return titles;
}

QStringList TProductListFrame::GetBalloonTexts(const TBean &bean)
{
    const auto &product = static_cast<const TProduct &>(bean);
    QStringList texts(ColWeight);
    texts[ColWasteCode - 1] = product.wastecode ? product.wastecode->DescriptionForPeriod() : QString();
    return texts;
}

void TProductListFrame::DeleteBeanBtnClick()
{
    TBeanListFrame::DeleteBeanBtnClick();
    if (!SelectedBean)
        return;
    // Asked before the question, so the user is not made to confirm a deletion that is then
    // refused. An empty text means it may go on.
    const QString refusal = WarehouseBF().CanDeleteProduct(SelectedBean->Id);
    if (!refusal.isEmpty()) {
        MainServices().ShowInfo(refusal);
        return;
    }
    if (MainServices().AskYesNo(GetListMessage(1)) != mrYes)
        return;
    const int id = SelectedBean->Id;
    WarehouseBF().DeleteProduct(id);
    // The cached list drops the product too, since other forms take their products from it without
    // going through this list.
    std::erase_if(CachedList<TProduct>(clkProducts), [id](const TProductPtr &cached) { return cached->Id == id; });
    MainServices().ShowToast(GetListMessage(2));
    AfterDelete();
}

void TProductListFrame::BeanGridDblClickCell(int row, int column)
{
    if (IsChooser())
        ChoseProductBtnClick();
    else
        TBeanListFrameOf<TProduct>::BeanGridDblClickCell(row, column);
}

void TProductListFrame::ChoseProductBtnClick()
{
    // Row 0 counts as no selection. The product is found by its id, not by its row.
    const TBeanPtr bean = SelectedRow != 0 ? ListBeanWithId(SelectedId) : nullptr;
    if (!bean) {
        MainServices().ShowInfo(QStringLiteral("Należy zaznaczyć towar na liście"));
        return;
    }
    // Stored before the routine runs. The routine is called through a local copy, which stays
    // alive even if the call replaces the shared one.
    ChosenProduct() = std::static_pointer_cast<TProduct>(bean);
    // The caller's routine closes the list when it takes the product.
    if (const std::function<void()> routine = OnProductChosen())
        routine();
}

void TProductListFrame::SynchronizeBtnClick()
{
    TWeightDao *weighbridge = WeighbridgeAccess();
    if (!weighbridge || !weighbridge->IsConnected()) {
        MainServices().ShowInfo(QStringLiteral("Brak połączenia z bazą danych wagi"));
        return;
    }
    const TProductSyncCounts counts = SynchronizeProductsWithWeighbridge(*weighbridge);
    // One change of any of the four kinds is enough for a reload; the counts are shown in either
    // case.
    if (counts.fromWeighbridge + counts.toWeighbridge + counts.renamed + counts.linked > 0)
        ResetFrame();
    MainServices().ShowInfo(ProductSyncMessage(counts));
}
