// The pictures of the BDO linking panels and the BDO settings page: the
// program on the sample rows, BDO answered by the sandbox holding their firms.
#include "BdoSandboxRows.h"
#include "BusinessServices.h"
#include "CompanyBFUnit.h"
#include "ContrahentBdoSearchUnit.h"
#include "ContrahentDepBdoSearchUnit.h"
#include "FrameNumbers.h"
#include "MainServicesUnit.h"
#include "MainUnit.h"
#include "Scenes.h"
#include "SynchronizeCompanyWithBdoUnit.h"
#include "SynchronizeContrahentDepWithBdoUnit.h"
#include "SynchronizeContrahentWithBdoUnit.h"
#include "SynchronizeDepartmentWithBdoUnit.h"

#include <QComboBox>

namespace {

// One sandbox for all the scenes, started with the first.
void UseSandbox()
{
    // A function-local static is built on the first call and lives until the program ends, so
    // services pointed at it by one scene still have a live server behind them in the next.
    static TBdoSandbox sandbox;
    // The lambda runs once and its result is kept. The rows are loaded whether or not the server
    // started; the returned flag alone decides if the services are redirected.
    static const bool started = [] {
        const bool ok = sandbox.Start();
        sandbox.LoadState(BdoRows::SandboxState());
        return ok;
    }();
    // Unlike the start, this is repeated for each scene that opens a frame. After a failed start
    // the services keep the address they had.
    if (started)
        BdoRows::PointBdoServicesAt(sandbox);
}

// Gives null when the frame on top is not an F, so a scene must test the result before it touches
// the frame's fields.
template <class F> F *Open(int number)
{
    // The services are redirected before the frame is made, so whatever it asks of BDO while
    // opening already goes to the sandbox.
    UseSandbox();
    MainServices().OpenChildFrame(number);
    return dynamic_cast<F *>(MainServices().TopFrame());
}

// The bean starts with nothing but its id and the load fills in the rest. Every type other than
// TCompany takes the LoadDepartment branch, so a third kind of bean needs a branch of its own.
template <class Bean> std::shared_ptr<Bean> Loaded(int id)
{
    auto bean = std::make_shared<Bean>();
    bean->Id = id;
    if constexpr (std::is_same_v<Bean, TCompany>)
        ServiceInstance<TCompanyBF>()->LoadCompany(*bean);
    else
        ServiceInstance<TCompanyBF>()->LoadDepartment(*bean);
    return bean;
}

TAddScene companyLink{
    QStringLiteral("bdo-link-company"), [](TMainForm &) {
        auto *frame = Open<TSynchronizeCompanyWithBdoFrame>(fnSynchronizeCompanyWithBdoFrame);
        if (!frame)
            return;
        frame->ShowBean(Loaded<TCompany>(240001));
        frame->FClientId->setText(BdoRows::ClientId);
        frame->FClientSecret->Edit->setText(BdoRows::ClientSecret);
        // The check as "Sprawdź" runs it, before the question to store the key.
        const TBdoCredentialCheck check =
            CheckBdoCredentials(BdoRows::ClientId, BdoRows::ClientSecret, QStringLiteral("000098765"), QString());
        // Show gets a bare pointer, while check keeps its hold on the company until the lambda
        // ends.
        frame->BdoCompany->Show(check.Company.get());
        // Two colours are enough here because this key is the firm's own. The button's check has a
        // third result: a key of another firm leaves the fields neutral.
        ColourCredentialFields({frame->FClientId, frame->FClientSecret->Edit},
                               check.Outcome == TBdoCredentialCheck::Valid ? TCredentialColour::Valid
                                                                           : TCredentialColour::Failed);
    }};

TAddScene departmentLink{QStringLiteral("bdo-link-department"), [](TMainForm &) {
                             auto *frame =
                                 Open<TSynchronizeDepartmentWithBdoFrame>(fnSynchronizeDepartmentWithBdoFrame);
                             if (!frame)
                                 return;
                             frame->ShowBean(Loaded<TDepartment>(240003));
                             // The picture is taken after the search but before a place is chosen,
                             // so it shows the picker with its results.
                             frame->Places->SearchDepartmentBtn->click();
                         }};

TAddScene contractorSearch{QStringLiteral("bdo-contractor-search"), [](TMainForm &) {
                               auto *frame = Open<TContrahentBdoSearchFrame>(fnContrahentBdoSearchFrame);
                               if (!frame)
                                   return;
                               frame->FSearchAll->setText(QStringLiteral("Sp."));
                               // On this frame AddBeanBtn starts the search; the firms found fill
                               // the grid.
                               frame->AddBeanBtn->click();
                           }};

TAddScene contractorLink{QStringLiteral("bdo-link-contractor"), [](TMainForm &) {
                             auto *frame =
                                 Open<TSynchronizeContrahentWithBdoFrame>(fnSynchronizeContrahentWithBdoFrame);
                             if (!frame)
                                 return;
                             frame->ShowBean(BdoRows::EkoSkup());
                             // No search text is typed: ShowBean has already put the contractor's
                             // NIP in the search field.
                             frame->SearchBtn->click();
                         }};

TAddScene contractorDepartmentLink{QStringLiteral("bdo-link-contractor-department"), [](TMainForm &) {
                                       auto *frame = Open<TSynchronizeContrahentDepWithBdoFrame>(
                                           fnSynchronizeContrahentDepWithBdoFrame);
                                       if (!frame)
                                           return;
                                       // This department of the contractor has no place yet, so
                                       // its picker still offers the list.
                                       frame->ShowBean(BdoRows::TransDepartment(240013));
                                       frame->Places->SearchDepartmentBtn->click();
                                       QComboBox *places = frame->Places->FDepartment;
                                       const int index = places->findText(QStringLiteral("Sortownia Pleszew"));
                                       places->setCurrentIndex(index);
                                       // Qt sends activated for a user's choice only, not for
                                       // setCurrentIndex, so the signal is sent by hand to make
                                       // the picker show the chosen place.
                                       Q_EMIT places->activated(index);
                                   }};

TAddScene contractorDepartmentSearch{QStringLiteral("bdo-contractor-department-search"), [](TMainForm &) {
                                         auto *frame =
                                             Open<TContrahentDepBdoSearchFrame>(fnContrahentDepBdoSearchFrame);
                                         if (!frame)
                                             return;
                                         // The frame searches the places of this contractor, so it
                                         // has to be set before the search button is clicked.
                                         frame->Contrahent = BdoRows::TransOdpad();
                                         frame->AddBeanBtn->click();
                                     }};

} // namespace
