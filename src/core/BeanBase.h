#pragma once

// The base of every entity (bean) and the names of all of them: each class
// TFoo with its TFooPtr (std::shared_ptr) and TFooList (std::vector of them).
// A header that only passes beans around includes this one; the classes are
// defined by area in the Beans*.h headers (BeansUnit.h includes them all).

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <vector>

// ================================================================ fixed texts

// A text field of the old fixed-width kind: whatever is assigned is cut to
// Width characters, so a bean never holds more than its column allows.
template <int Width> class TFixedText
{
public:
    static constexpr int MaxLength = Width;

    TFixedText() = default;
    TFixedText(const QString &text) : m_text(text.left(Width)) {}
    TFixedText(const char16_t *text) : TFixedText(QString::fromUtf16(text)) {}
    TFixedText &operator=(const QString &text)
    {
        m_text = text.left(Width);
        return *this;
    }

    operator const QString &() const { return m_text; }
    const QString &text() const { return m_text; }
    bool isEmpty() const { return m_text.isEmpty(); }
    qsizetype size() const { return m_text.size(); }

    friend bool operator==(const TFixedText &a, const QString &b) { return a.m_text == b; }
    friend bool operator==(const TFixedText &a, const TFixedText &b) { return a.m_text == b.m_text; }
    friend QString operator+(const TFixedText &a, const QString &b) { return a.m_text + b; }
    friend QString operator+(const QString &a, const TFixedText &b) { return a + b.m_text; }

private:
    QString m_text;
};

// ================================================================ base

// How a bean's row stood when the data layer last read or wrote it (the bean
// tables of BeanTable.h): a save of a bean read earlier finds the row as it
// was read, or is refused.
struct TRowStamp
{
    quint64 columns = 0; // the table and written columns it was taken of; 0: never read
    quint64 digest = 0;  // their values as last read or written (0: not known)
    quint64 version = 0; // the row's record version then (0: not known)
    quint64 before = 0;  // what the last update of the bean found, which the
    quint32 write = 0;   // write of this number made (0: none), in case it was rolled back
    // The written columns that held NULL then (bit n: the description's
    // column n), so that a value left as NULL reads is written back as NULL.
    quint64 nulls[2] = {0, 0};
};

class TBean
{
public:
    virtual ~TBean() = default;

    // 0: not stored yet; above 0: the row's key; below 0: a temporary id of a
    // new bean that lives only in a list (-2, -3, ...).
    int Id = 0;
    QDateTime CreatedAt;
    QDateTime ModifiedAt;
    bool Removed = false;  // the soft delete has been committed
    bool Selected = false; // ticked in a list grid
    bool Loaded = false;   // the complete record has been read
    bool Modified = false; // changed in memory, to be written with its document
    bool Deleted = false;  // marked for deletion in memory
    TFixedText<50> ModifiedBy;
    TFixedText<50> CreatedBy;
    // Bookkeeping of the data layer, not a value of the bean: a const bean is
    // still stamped when it is written.
    mutable TRowStamp RowStamp;

    // A longer, possibly multi-line description (hints, lookups).
    virtual QString GetDescription() const { return {}; }
    // The short name of combo boxes and labels; lists are sorted by it.
    virtual QString GetDisplayName() const { return {}; }
    // The one-line text offered by auto-complete edits.
    virtual QString GetLookupText() const { return {}; }
};

using TBeanPtr = std::shared_ptr<TBean>;
using TBeanList = std::vector<TBeanPtr>;

// The id of a referenced bean; 0 for no reference (a NULL column).
template <typename Bean> int IdOf(const std::shared_ptr<Bean> &bean)
{
    return bean ? bean->Id : 0;
}

// A reference of a bean read in long lists (the register's entries): read,
// it holds the referenced row's id alone, and the id-only bean that
// `std::shared_ptr<T>` would have held is made the first time the reference
// is used as a bean. A list of 100 000 entries with twenty references each
// would otherwise make two million beans nobody looks at. Used as the shared
// pointer it stands for: `->`, `*`, `get`, a test, conversion to the shared
// pointer, assignment of one or of nullptr. A copy shares the bean with the
// reference it was copied from, as copied pointers do.
template <typename T> class TBeanRef
{
public:
    TBeanRef() = default;
    TBeanRef(std::nullptr_t) {}
    TBeanRef(std::shared_ptr<T> bean) : m_bean(std::move(bean)) {}
    TBeanRef(const TBeanRef &other) : m_bean(other.Ptr()) {}
    TBeanRef(TBeanRef &&other) noexcept : m_bean(std::move(other.m_bean)), m_id(other.m_id) { other.m_id = 0; }
    TBeanRef &operator=(const TBeanRef &other)
    {
        if (this != &other)
            *this = other.Ptr();
        return *this;
    }
    TBeanRef &operator=(TBeanRef &&other) noexcept
    {
        m_bean = std::move(other.m_bean);
        m_id = other.m_id;
        other.m_id = 0;
        return *this;
    }
    TBeanRef &operator=(std::shared_ptr<T> bean)
    {
        m_bean = std::move(bean);
        m_id = 0;
        return *this;
    }
    TBeanRef &operator=(std::nullptr_t)
    {
        reset();
        return *this;
    }

    // The row of that id, its bean not made yet; 0 is none.
    void SetId(int id)
    {
        m_bean.reset();
        m_id = id;
        s_make = &MakeIdOnly;
    }
    // The referenced bean's id without making it; 0 for none.
    int Id() const { return m_bean ? m_bean->Id : m_id; }

    const std::shared_ptr<T> &Ptr() const
    {
        // Made through the function SetId left, so that copying a bean that
        // holds references needs no complete type of what they refer to.
        if (m_id != 0) {
            m_bean = s_make(m_id);
            m_id = 0;
        }
        return m_bean;
    }
    operator const std::shared_ptr<T> &() const { return Ptr(); }
    T *get() const { return Ptr().get(); }
    T *operator->() const { return get(); }
    T &operator*() const { return *get(); }
    explicit operator bool() const { return m_id != 0 || m_bean; }
    void reset()
    {
        m_bean.reset();
        m_id = 0;
    }

    friend bool operator==(const TBeanRef &a, const TBeanRef &b) { return a.get() == b.get(); }
    friend bool operator==(const TBeanRef &a, const std::shared_ptr<T> &b) { return a.get() == b.get(); }
    friend bool operator==(const TBeanRef &a, std::nullptr_t) { return !a; }

private:
    static std::shared_ptr<T> MakeIdOnly(int id)
    {
        auto bean = std::make_shared<T>();
        bean->Id = id;
        return bean;
    }
    // Set by the first SetId, which every held id came through.
    inline static std::shared_ptr<T> (*s_make)(int) = nullptr;

    mutable std::shared_ptr<T> m_bean;
    mutable int m_id = 0; // of the row whose bean is not made yet
};

template <typename Bean> int IdOf(const TBeanRef<Bean> &bean)
{
    return bean.Id();
}

#define TAVORIN_BEAN_TYPES(T)                                                                                          \
    class T;                                                                                                           \
    using T##Ptr = std::shared_ptr<T>;                                                                                 \
    using T##List = std::vector<T##Ptr>;

// A bean without fields of its own yet.
#define TAVORIN_PLAIN_BEAN(T)                                                                                          \
    class T : public TBean                                                                                             \
    {                                                                                                                  \
    };                                                                                                                 \
    TAVORIN_BEAN_TYPES(T)

// Every bean, declared.
TAVORIN_BEAN_TYPES(TDictionaryElement)
TAVORIN_BEAN_TYPES(TDictionary)
TAVORIN_BEAN_TYPES(TVoivodship)
TAVORIN_BEAN_TYPES(TPoviat)
TAVORIN_BEAN_TYPES(TCommune)
TAVORIN_BEAN_TYPES(TPna)
TAVORIN_BEAN_TYPES(TAddress)
TAVORIN_BEAN_TYPES(TPeriod)
TAVORIN_BEAN_TYPES(TCardNumber)
TAVORIN_BEAN_TYPES(TCardTemplate)
TAVORIN_BEAN_TYPES(TLegalAct)
TAVORIN_BEAN_TYPES(TBdoCountry)
TAVORIN_BEAN_TYPES(TBdoPkd)
TAVORIN_BEAN_TYPES(TNews)
TAVORIN_BEAN_TYPES(TPermission)
TAVORIN_BEAN_TYPES(TUser)
TAVORIN_BEAN_TYPES(TBdoUserAuth)
TAVORIN_BEAN_TYPES(TCompany)
TAVORIN_BEAN_TYPES(TDepartment)
TAVORIN_BEAN_TYPES(TBdoRegisteredBean)
TAVORIN_BEAN_TYPES(TBdoCompany)
TAVORIN_BEAN_TYPES(TBdoDepartment)
TAVORIN_BEAN_TYPES(TContrahentDep)
TAVORIN_BEAN_TYPES(TContrahent)
TAVORIN_BEAN_TYPES(TContrahentPlant)
TAVORIN_BEAN_TYPES(TPerson)
TAVORIN_BEAN_TYPES(TCarNumber)
TAVORIN_BEAN_TYPES(TPlantType)
TAVORIN_BEAN_TYPES(TPlantProcessingType)
TAVORIN_BEAN_TYPES(TPlant)
TAVORIN_BEAN_TYPES(TAgglomeration)
TAVORIN_BEAN_TYPES(TCommuneInfo)
TAVORIN_BEAN_TYPES(TDecision)
TAVORIN_BEAN_TYPES(TDecisionCode)
TAVORIN_BEAN_TYPES(TDecisionCodeElement)
TAVORIN_BEAN_TYPES(TDecisionElement)
TAVORIN_BEAN_TYPES(TDecisionWarehouse)
TAVORIN_BEAN_TYPES(TReportPerson)
TAVORIN_BEAN_TYPES(TWarehouse)
TAVORIN_BEAN_TYPES(TWarehouseDocumentElement)
// Opening balances and stocks of warehouses.
TAVORIN_BEAN_TYPES(TInventory)
TAVORIN_BEAN_TYPES(TWastecodeInventory)
TAVORIN_BEAN_TYPES(TZseieInventory)
TAVORIN_BEAN_TYPES(TProductInventory)
TAVORIN_BEAN_TYPES(TWastecodeStock)
TAVORIN_BEAN_TYPES(TVerifyCompanyBdoZvk)
TAVORIN_BEAN_TYPES(TVerifyDepartmentBdoZvk)
TAVORIN_BEAN_TYPES(TBdoId)
TAVORIN_BEAN_TYPES(TDecree)
TAVORIN_BEAN_TYPES(TProcessingMethod)
TAVORIN_BEAN_TYPES(TRecyclingMethod)
TAVORIN_BEAN_TYPES(TDisposalMethod)
TAVORIN_BEAN_TYPES(TWasteCode)
TAVORIN_BEAN_TYPES(TZseie)
TAVORIN_BEAN_TYPES(TWasteMovingCatalog)
TAVORIN_BEAN_TYPES(TProduct)
TAVORIN_BEAN_TYPES(TProcessingScheme)
TAVORIN_BEAN_TYPES(TProcessingSchemeElement)
TAVORIN_BEAN_TYPES(TKeo)
TAVORIN_BEAN_TYPES(TKeoElement)
TAVORIN_BEAN_TYPES(TNewKeoElement)
TAVORIN_BEAN_TYPES(TNewKeoElementAbroad)
TAVORIN_BEAN_TYPES(TKeoVerify)
TAVORIN_BEAN_TYPES(TBalance)
TAVORIN_BEAN_TYPES(TPartNr)
TAVORIN_BEAN_TYPES(TNewPartNr)
TAVORIN_BEAN_TYPES(TKezseie)
TAVORIN_BEAN_TYPES(TKezseieElement)
TAVORIN_BEAN_TYPES(TKezseieStock)
TAVORIN_BEAN_TYPES(TKezseieManaged)
TAVORIN_BEAN_TYPES(TNewKezZseieElement)
TAVORIN_BEAN_TYPES(TNewKezManagedElement)
TAVORIN_BEAN_TYPES(TKep)
TAVORIN_BEAN_TYPES(TKepCollected)
TAVORIN_BEAN_TYPES(TKepManaged)
TAVORIN_BEAN_TYPES(TCar)
TAVORIN_BEAN_TYPES(TCarPerson)
TAVORIN_BEAN_TYPES(TZKepShredderData)
TAVORIN_BEAN_TYPES(TKekos)
TAVORIN_BEAN_TYPES(TKekosElement)
TAVORIN_BEAN_TYPES(TKekosProbe)
TAVORIN_BEAN_TYPES(TSoilUsage)
TAVORIN_BEAN_TYPES(TSoilProbe)
TAVORIN_BEAN_TYPES(TSoil)
TAVORIN_BEAN_TYPES(TOzb)
TAVORIN_BEAN_TYPES(TOzbElement)
TAVORIN_BEAN_TYPES(TZseieElement)
TAVORIN_BEAN_TYPES(TZseieBalanceStat)
TAVORIN_BEAN_TYPES(TKpo)
TAVORIN_BEAN_TYPES(TKpoElement)
TAVORIN_BEAN_TYPES(TFpom)
TAVORIN_BEAN_TYPES(TScrap)
TAVORIN_BEAN_TYPES(TDpoToBeSet)
TAVORIN_BEAN_TYPES(TDpo)
TAVORIN_BEAN_TYPES(TDpoElement)
TAVORIN_BEAN_TYPES(TKpoForDpoDO)
TAVORIN_BEAN_TYPES(TDpu)
TAVORIN_BEAN_TYPES(TDpuElement)
TAVORIN_BEAN_TYPES(TAvaiableDpuElement)
TAVORIN_BEAN_TYPES(TDpuToBeSet)
TAVORIN_BEAN_TYPES(TDpuToBeSetccSzpital)
TAVORIN_BEAN_TYPES(TWasteMoving)
TAVORIN_BEAN_TYPES(TWasteMovingElement)
TAVORIN_BEAN_TYPES(TWasteMovingTransport)
TAVORIN_BEAN_TYPES(TWeight)
TAVORIN_BEAN_TYPES(TBdoKpoBase)
TAVORIN_BEAN_TYPES(TBdoKpo)
TAVORIN_BEAN_TYPES(TBdoKpok)
TAVORIN_BEAN_TYPES(TBdoKpoPart)
TAVORIN_BEAN_TYPES(TBdoKpoUpdateTime)
TAVORIN_BEAN_TYPES(TBdoKpokUpdateTime)
TAVORIN_BEAN_TYPES(TBdoKpoBasicData)
TAVORIN_BEAN_TYPES(TBdoKpokBasicData)
TAVORIN_BEAN_TYPES(TBdoRegisterCard)
TAVORIN_BEAN_TYPES(TBdoKeo)
TAVORIN_BEAN_TYPES(TBdoKeok)
TAVORIN_BEAN_TYPES(TBdoRegisterEntry)
TAVORIN_BEAN_TYPES(TBdoKeoElement)
TAVORIN_BEAN_TYPES(TBdoElementAbroad)
TAVORIN_BEAN_TYPES(TBdoKeoElementAbroad)
TAVORIN_BEAN_TYPES(TBdoKeokElement)
TAVORIN_BEAN_TYPES(TBdoKeokElementAbroad)
TAVORIN_BEAN_TYPES(TBdoKez)
TAVORIN_BEAN_TYPES(TBdoKezZseieElement)
TAVORIN_BEAN_TYPES(TBdoKezManagedElement)
TAVORIN_BEAN_TYPES(TBdoPszokCollect)
TAVORIN_BEAN_TYPES(TBdoWasteReport)
TAVORIN_BEAN_TYPES(TBdoWasteReportDepartment)
TAVORIN_BEAN_TYPES(TBdoWasteReportDepartmentSection11)
TAVORIN_BEAN_TYPES(TBdoWasteReportSection11Produced)
TAVORIN_BEAN_TYPES(TBdoWasteReportDepartmentSection12)
TAVORIN_BEAN_TYPES(TBdoWasteReportSection12Collected)
TAVORIN_BEAN_TYPES(TCommunalElement)
TAVORIN_BEAN_TYPES(TCommunalSorting)
TAVORIN_BEAN_TYPES(TCommunalReport)
TAVORIN_BEAN_TYPES(TCommunalReportEvidence)
TAVORIN_BEAN_TYPES(TCommunalReportElement)
TAVORIN_BEAN_TYPES(TCommunalReportEvidenceElement)
TAVORIN_BEAN_TYPES(TCommunalReportSortingRest)
TAVORIN_BEAN_TYPES(TCommunalReportSorting)
TAVORIN_BEAN_TYPES(TPszokCollect)
TAVORIN_BEAN_TYPES(TContract)
TAVORIN_BEAN_TYPES(TContractAddress)
TAVORIN_BEAN_TYPES(TFeeRzgw)
TAVORIN_BEAN_TYPES(TMobileFuelFee)
TAVORIN_BEAN_TYPES(TCauldronKindFee)
TAVORIN_BEAN_TYPES(TFeeSubstance)
TAVORIN_BEAN_TYPES(TFeeSubstanceGroup)
TAVORIN_BEAN_TYPES(TFeeReceiver)
TAVORIN_BEAN_TYPES(TInvoiceSummary)
TAVORIN_BEAN_TYPES(TInvoiceType)
TAVORIN_BEAN_TYPES(TInvoicePaymentType)
TAVORIN_BEAN_TYPES(TStats)
// The electrical-equipment statistics (BeansStatistics.h).
TAVORIN_BEAN_TYPES(TZseieStats)
TAVORIN_BEAN_TYPES(TZseieGlobalStats)
TAVORIN_BEAN_TYPES(TZseieEvidenceStats)
TAVORIN_BEAN_TYPES(TZseieZpZseieGlobalStats)
TAVORIN_BEAN_TYPES(TZseieZpZseieReceivedStats)
TAVORIN_BEAN_TYPES(TZseieZpZseieProcessedStats)
TAVORIN_BEAN_TYPES(TZseieZpZseieProducedStats)
TAVORIN_BEAN_TYPES(TZseieZpZseieGivenStats)
TAVORIN_BEAN_TYPES(TZseieCommunalStats)
// The communal statistics of transfer cards and the waste statistics
// (BeansStatistics.h).
TAVORIN_BEAN_TYPES(TCommunalBdoStats)
TAVORIN_BEAN_TYPES(TCommunalComMainStats)
TAVORIN_BEAN_TYPES(TCommunalPszokMainStats)
TAVORIN_BEAN_TYPES(TCommunalReceivedStats)
TAVORIN_BEAN_TYPES(TCommunalMovedForProcessingInStats)
TAVORIN_BEAN_TYPES(TCommunalMovedForProcessingOutStats)
TAVORIN_BEAN_TYPES(TCommunalCollected200301Stats)
TAVORIN_BEAN_TYPES(TCommunalGivenStats)
TAVORIN_BEAN_TYPES(TCommunalGiven200301Stats)
TAVORIN_BEAN_TYPES(TWasteStats)
TAVORIN_BEAN_TYPES(TProducedStats)
TAVORIN_BEAN_TYPES(TCollectedStats)
TAVORIN_BEAN_TYPES(TRecycledStats)
TAVORIN_BEAN_TYPES(TDisposedStats)
TAVORIN_BEAN_TYPES(TGivenStats)
TAVORIN_BEAN_TYPES(TAlert)
TAVORIN_BEAN_TYPES(TKeoElemAlert)
TAVORIN_BEAN_TYPES(TStockAlert)
TAVORIN_BEAN_TYPES(TKpoContrahentAlert)
TAVORIN_BEAN_TYPES(TMobile)
TAVORIN_BEAN_TYPES(TMobileData)
TAVORIN_BEAN_TYPES(TMobileEngine)
TAVORIN_BEAN_TYPES(TMobileFuel)
TAVORIN_BEAN_TYPES(TMobileFuelUsed)
TAVORIN_BEAN_TYPES(TCauldron)
TAVORIN_BEAN_TYPES(TCauldronData)
TAVORIN_BEAN_TYPES(TCauldronKind)
TAVORIN_BEAN_TYPES(TCauldronFuelUsed)
TAVORIN_BEAN_TYPES(TFeePlant)
TAVORIN_BEAN_TYPES(TFeePlantSource)
TAVORIN_BEAN_TYPES(TFeePlantUse)
TAVORIN_BEAN_TYPES(TFeePlantDevice)
TAVORIN_BEAN_TYPES(TFeeTechPlantStats)
TAVORIN_BEAN_TYPES(TFeeEmittedSubstance)
TAVORIN_BEAN_TYPES(TTechFee)
TAVORIN_BEAN_TYPES(TFeeFuelHandlingKind)
TAVORIN_BEAN_TYPES(TFeeFuelHandlingPlace)
TAVORIN_BEAN_TYPES(TFeeFuelHandlingFees)
TAVORIN_BEAN_TYPES(TFeeFuelHandlingUsed)
TAVORIN_BEAN_TYPES(TFeeFuelHandlingData)
TAVORIN_BEAN_TYPES(TPoultry)
TAVORIN_BEAN_TYPES(TPoultryData)
TAVORIN_BEAN_TYPES(TPoultryKind)
TAVORIN_BEAN_TYPES(TPoultryKindFee)
TAVORIN_BEAN_TYPES(TFeeDecision)
TAVORIN_BEAN_TYPES(TFeeWaterUse)
TAVORIN_BEAN_TYPES(TFeeWatersource)
TAVORIN_BEAN_TYPES(TFeeWaterSubstance)
TAVORIN_BEAN_TYPES(TFeeWaterStats)
TAVORIN_BEAN_TYPES(TFeeRainwaterKind)
TAVORIN_BEAN_TYPES(TRainwaterKindFee)
TAVORIN_BEAN_TYPES(TFeeRainwaterArea)
TAVORIN_BEAN_TYPES(TFeeRainwaterToPeriod)
TAVORIN_BEAN_TYPES(TFeeSludge)
TAVORIN_BEAN_TYPES(TFeeSludgeUse)
TAVORIN_BEAN_TYPES(TFeeSludgeSubstance)
TAVORIN_BEAN_TYPES(TFeeSludgeStats)
TAVORIN_BEAN_TYPES(TAgreement)
TAVORIN_BEAN_TYPES(TAgreementListForEdit)
TAVORIN_BEAN_TYPES(TPackCampaign)
TAVORIN_BEAN_TYPES(TPackSettings)
TAVORIN_BEAN_TYPES(TPackCard)
TAVORIN_BEAN_TYPES(TPackCardElement)
TAVORIN_BEAN_TYPES(TPackCardType)
TAVORIN_BEAN_TYPES(TPackFee)
TAVORIN_BEAN_TYPES(TPackDpo)
TAVORIN_BEAN_TYPES(TPackDpoElement)
TAVORIN_BEAN_TYPES(TPackRecycled)
TAVORIN_BEAN_TYPES(TPackOsop1Element)
TAVORIN_BEAN_TYPES(TPackProductElement)
TAVORIN_BEAN_TYPES(TPackStats)
TAVORIN_BEAN_TYPES(TProdStatsElement)
TAVORIN_BEAN_TYPES(TInvoice)
TAVORIN_BEAN_TYPES(TInvoiceElement)
TAVORIN_BEAN_TYPES(TVatRate)
TAVORIN_BEAN_TYPES(TVatEx)
TAVORIN_BEAN_TYPES(TVatGtu)
TAVORIN_BEAN_TYPES(TCommuneStats)
TAVORIN_BEAN_TYPES(TAllPlantStats)
TAVORIN_BEAN_TYPES(TPlantStats)
TAVORIN_BEAN_TYPES(TPlantStats2)
TAVORIN_BEAN_TYPES(TPlantStats3)
TAVORIN_BEAN_TYPES(TPlantStats4)
TAVORIN_BEAN_TYPES(TAllContrahStats)
TAVORIN_BEAN_TYPES(TContrahStats)
TAVORIN_BEAN_TYPES(TContrahentPszokStats)
TAVORIN_BEAN_TYPES(TContrahentDecisionStats)
TAVORIN_BEAN_TYPES(TOZBStats)
TAVORIN_BEAN_TYPES(TKezseieStats)

// The plain objects that are no beans (BeansPlain.h).
class TWastecodeCommune;
class TDepartmentCommune;
class TBdoUpdateProgres;
class TDoseReport;
class TWasteCodeSearchFilter;
class TSubSearchFilter;
class TWasteMovingCatalogSearchFilter;
class TZseieSearchFilter;
class TKeoBilansData;
class TKezseieBilansData;
class TFPomPerson;
class TKpoSearchResult;
class TProductFilter;
