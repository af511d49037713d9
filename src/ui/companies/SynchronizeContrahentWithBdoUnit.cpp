/*
 * Finds a contractor's company in BDO by registration number or NIP and links the contractor to
 * it. SearchBtnClick puts the result in FoundCompany and shows it; ConnectBtnClick writes the link
 * from there, so a search has to come first. ShowBean drops the earlier result and proposes a text
 * to search for.
 */
#include "SynchronizeContrahentWithBdoUnit.h"

#include "BdoApiAuthBFUnit.h"
#include "BdoApiSearchBFUnit.h"
#include "BdoLinkDBUnit.h"
#include "BusinessServices.h"
#include "ProgramUtils.h"
#include "ThemeUtils.h"

TSynchronizeContrahentWithBdoFrame::TSynchronizeContrahentWithBdoFrame()
    : TBdoLinkFrameOf<TContrahent>({QStringLiteral("Nazwa firmy"), QStringLiteral("Numer rejestrowy (BDO)"),
                                    QStringLiteral("SaveCompanyBtn"),
                                    QStringLiteral("Nie masz uprawnień aby zmieniać dane kontrahentów."),
                                    QStringLiteral("Dane firmy zostały zapisane")})
{
    Store = [](TContrahent &contrahent) { ServiceInstance<TBdoLinkDB>()->StoreContrahentData(contrahent); };

    auto *search = new QGroupBox(QStringLiteral("Numer BDO lub NIP"), MainPanel);
    auto *searchRow = new QHBoxLayout(search);
    FSearch = new QLineEdit(search);
    FSearch->setObjectName(QStringLiteral("FSearch"));
    SearchBtn = new QPushButton(QStringLiteral("Szukaj w BDO"), search);
    SearchBtn->setObjectName(QStringLiteral("SearchBtn"));
    SetTag(SearchBtn, 1);
    searchRow->addWidget(FSearch, 1);
    searchRow->addWidget(SearchBtn);
    SideLayout->insertWidget(0, search);

    m_bdoCompany = std::make_unique<TBdoCompanyView>(BdoGroup, BdoLayout);
    BdoCompany = m_bdoCompany.get();
    ConnectBtn = new QPushButton(QStringLiteral("Powiąż"), BdoGroup);
    ConnectBtn->setObjectName(QStringLiteral("ConnectBtn"));
    SetTag(ConnectBtn, 1);
    BdoLayout->addRow(QString(), ConnectBtn);

    connect(SearchBtn, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { SearchBtnClick(); }); });
    // Enter in the search field runs the same search as the button.
    connect(FSearch, &QLineEdit::returnPressed, this, [this] { RunButtonHandler([this] { SearchBtnClick(); }); });
    connect(ConnectBtn, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { ConnectBtnClick(); }); });
}

void TSynchronizeContrahentWithBdoFrame::ShowBean(const TBeanPtr &bean)
{
    FoundCompany.reset();
    BdoCompany->Show(nullptr);
    TBdoLinkFrameOf<TContrahent>::ShowBean(bean);
    const auto contrahent = Bean();
    // The BDO number is preferred as the search text, and the NIP is used only when that number is
    // empty.
    FSearch->setText(!contrahent                                  ? QString()
                     : !QString(contrahent->bdo_number).isEmpty() ? QString(contrahent->bdo_number)
                                                                  : QString(contrahent->nip));
    ApplyGlowButtonTheme(ConnectBtn, 1);
    // A contractor already linked can still be searched for, but the button that links stays off.
    ConnectBtn->setEnabled(contrahent && !contrahent->bdo_synchronized && MayEditMasterData());
}

void TSynchronizeContrahentWithBdoFrame::SearchBtnClick()
{
    const QString text = FSearch->text();
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || !(IsNipFormatValid(trimmed) || IsBdoNumberFormatValid(trimmed))) {
        MainServices().ShowInfo(QStringLiteral("Należy wprowadzić poprawny numer BDO lub NIP"));
        return;
    }
    const QString token = BdoAuthBFInstance().GetGeneralToken();
    // Past the format check the length alone picks the search: nine characters such as "000012345"
    // go by registration number, ten such as "1234563218" by NIP. A search without a result also
    // overwrites FoundCompany, so ConnectBtnClick cannot use an older hit.
    FoundCompany = trimmed.size() == 9 ? BdoApiSearchBFInstance().FindCompanyByRegistrationNumber(text, token)
                                       : BdoApiSearchBFInstance().FindCompanyByNip(text, token);
    BdoCompany->Show(FoundCompany.get());
    if (!FoundCompany) {
        MainServices().ShowInfo(QStringLiteral("Nie znaleziono firmy o podanym numerze BDO lub NIP"));
        return;
    }
    // The button is highlighted only if it can be pressed, which is not so for a linked contractor
    // or a user without the right to edit.
    if (ConnectBtn->isEnabled())
        ApplyGlowButtonTheme(ConnectBtn, 2);
}

void TSynchronizeContrahentWithBdoFrame::ConnectBtnClick()
{
    if (!Bean() || RefuseWithoutRight())
        return;
    if (!FoundCompany) {
        MainServices().ShowInfo(QStringLiteral("Należy wyszukać firmę w BDO"));
        return;
    }
    // The link is made on a copy, and the panel takes it over only after the write has returned.
    // If the write throws, the shown contractor stays unlinked.
    auto linked = std::make_shared<TContrahent>(*Bean());
    linked->bdo_id = FoundCompany->company_id;
    linked->bdo_synchronized = true;
    // The registration number from BDO replaces the local one, even where the contractor was found
    // by NIP.
    linked->bdo_number = FoundCompany->registration_number;
    ServiceInstance<TBdoLinkDB>()->LinkContrahent(*linked);
    TakeLink(*linked);
    MainServices().ShowToast(QStringLiteral("Firmy została powiązana z BDO"));
    ApplyGlowButtonTheme(ConnectBtn, 1);
    ConnectBtn->setEnabled(false);
    CallOnSaved();
}
