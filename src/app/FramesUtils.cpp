/*
 * Turns frame numbers into frame objects. The frame-kind table decides which numbers have a
 * screen, and a creator map shared by the whole program says how to build them; a factory looks in
 * its own creators first. A known number without a creator yields the "not available" frame.
 * FramePanel builds, sets up, places and caches a frame, while NewStandaloneFrame sets one up
 * without a host or a cache entry.
 */
#include "FramesUtils.h"

#include "FrameNumbers.h"
#include "MainServicesUnit.h"

#include <QKeyEvent>
#include <QLabel>
#include <memory>
#include <utility>

namespace {

struct TFrameKind
{
    int number;
    const char *className;
};

// Frame number -> class of the screen. Numbers missing here have no frame.
constexpr TFrameKind kFrameKinds[] = {
#define TAVORIN_FRAME_KIND(name, number, className) {number, #className},
    TAVORIN_FRAME_NUMBERS(TAVORIN_FRAME_KIND)
#undef TAVORIN_FRAME_KIND
};

const std::array<QString, FrameNumberCount> &ClassNames()
{
    static const std::array<QString, FrameNumberCount> names = [] {
        std::array<QString, FrameNumberCount> result;
        // The number is used as an index without a check, so the numbers in the table must stay
        // within 0 .. FrameNumberCount - 1. Slots not named in the table keep an empty name, which
        // marks them as having no frame.
        for (const TFrameKind &kind : kFrameKinds)
            result[kind.number] = QString::fromLatin1(kind.className);
        return result;
    }();
    return names;
}

std::map<int, TFrameCreator> &Creators()
{
    static std::map<int, TFrameCreator> creators;
    return creators;
}

void RegisterBuiltFramesOnce()
{
    // The initialiser of a local static runs on the first call only, so later look-ups skip the
    // registration.
    static const bool registered = [] {
        RegisterBuiltFrames();
        return true;
    }();
    (void)registered;
}

} // namespace

QString FrameClassName(int number)
{
    if (number < 0 || number >= FrameNumberCount)
        return {};
    return ClassNames()[number];
}

bool IsFrameNumber(int number)
{
    return !FrameClassName(number).isEmpty();
}

QList<int> FrameNumbers()
{
    QList<int> numbers;
    for (const TFrameKind &kind : kFrameKinds)
        numbers << kind.number;
    return numbers;
}

void RegisterFrameCreator(int number, TFrameCreator creator)
{
    // A second registration of the same number replaces the first. The built-in registration also
    // comes through here, at the first look-up, so it overwrites a creator registered earlier for
    // one of its numbers.
    Creators()[number] = std::move(creator);
}

TFrameCreator RegisteredFrameCreator(int number)
{
    RegisterBuiltFramesOnce();
    const auto it = Creators().find(number);
    return it == Creators().end() ? TFrameCreator() : it->second;
}

TUnavailableFrame::TUnavailableFrame(int number, QWidget *parent) : TBaseFrame(parent), Number(number)
{
    resize(600, 160);
    auto *label = new QLabel(Text(number), MainPanel);
    label->setObjectName(QStringLiteral("UnavailableLabel"));
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    label->setGeometry(20, 20, 560, 120);
}

void TUnavailableFrame::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && PlacementMode == PlacementChild) {
        event->accept();
        MainServices().CloseChildFrame();
        return;
    }
    TBaseFrame::keyPressEvent(event);
}

QString TUnavailableFrame::Text(int number)
{
    return QStringLiteral("Ekran nr %1 nie jest jeszcze dostępny w tej wersji programu.").arg(number);
}

TFrameFactory::TFrameFactory(QWidget *host) : m_host(host) {}

TFrameFactory::~TFrameFactory() = default;

void TFrameFactory::SetCreator(int number, TFrameCreator creator)
{
    m_creators[number] = std::move(creator);
}

TBaseFrame *TFrameFactory::NewFrameOfKind(int number)
{
    const QString className = FrameClassName(number);
    // Checked before the creators, so a creator set for a number that is missing from the
    // frame-kind table is never called.
    if (className.isEmpty())
        return nullptr;
    const auto own = m_creators.find(number);
    TFrameCreator creator = own != m_creators.end() ? own->second : RegisteredFrameCreator(number);
    if (!creator)
        return new TUnavailableFrame(number);
    return creator();
}

TBaseFrame *TFrameFactory::FramePanel(TCache cache, int number, bool create)
{
    if (number < 0 || number >= FrameNumberCount)
        return nullptr;
    // The entry is a reference into the cache, so the assignment at the end fills the slot itself.
    // A QPointer turns null when its frame is deleted elsewhere, and the next call then builds a
    // new one.
    QPointer<TBaseFrame> &entry = cache == TCache::Main ? m_main[number] : m_child[number];
    if (entry || !create)
        return entry;

    // A frame whose set-up fails is deleted, never cached.
    std::unique_ptr<TBaseFrame> frame(NewFrameOfKind(number));
    if (!frame)
        return nullptr;
    // Set before the set-up, so that code run by it can already read the placement.
    frame->PlacementMode = cache == TCache::Main ? PlacementMain : PlacementChild;
    SetupFrame(*frame);
    frame->hide();
    frame->setParent(m_host);
    frame->AfterPlaced();
    if (cache == TCache::Child && FrameThemeHooks().StyleMainPanel)
        FrameThemeHooks().StyleMainPanel(*frame, PlacementChild);
    // Up to here the unique_ptr deletes the frame if a step throws. From now on the host, as its
    // parent, owns it and the cache only observes it.
    entry = frame.release();
    return entry;
}

TBaseFrame *TFrameFactory::NewStandaloneFrame(int number)
{
    std::unique_ptr<TBaseFrame> frame(NewFrameOfKind(number));
    if (!frame)
        return nullptr;
    frame->PlacementMode = PlacementStandalone;
    SetupFrame(*frame);
    if (FrameThemeHooks().StyleMainPanel)
        FrameThemeHooks().StyleMainPanel(*frame, PlacementStandalone);
    return frame.release();
}
