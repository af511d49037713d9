/*
 * Checks the table of frame numbers and the factory that makes, sets up and keeps the program's
 * screens. A test replaces the creator of a number by one for a small frame that counts its
 * set-ups or fails at a chosen step, then asks the factory for main, child or standalone frames.
 * Main and child frames are cached apart from each other, and a second argument of false looks
 * into the cache without making anything. Standalone frames belong to the caller.
 */
#include "FramesUtils.h"
#include "WarningDialogUnit.h"
#include "WelcomeUnit.h"

#include <QFile>
#include <QLabel>
#include <QMap>
#include <QPointer>
#include <gtest/gtest.h>

namespace {

// Fails at one step of its first use while `failAt` names that step.
class TFailingFrame : public TBaseFrame
{
public:
    explicit TFailingFrame(const QString &failAt, int &alive) : m_failAt(failAt), m_alive(alive)
    {
        if (failAt == QLatin1String("create"))
            throw std::runtime_error("create");
        // Counted after the possible throw: a destructor does not run for an object whose
        // constructor failed, so counting earlier would leave the number one too high.
        ++m_alive;
    }
    ~TFailingFrame() override { --m_alive; }
    void InitFrame() override
    {
        ++inits;
        if (m_failAt == QLatin1String("init"))
            throw std::runtime_error("init");
    }
    void AfterPlaced() override
    {
        if (m_failAt == QLatin1String("placed"))
            throw std::runtime_error("placed");
    }
    int inits = 0;

private:
    QString m_failAt;
    int &m_alive;
};

class TCountingSetUp : public TBaseFrame
{
public:
    void InitFrame() override { ++inits; }
    int inits = 0;
};

} // namespace

namespace {

// The frame-kind table as written down apart from the code: every number
// with its class, each number missing from it without a frame.
QMap<int, QString> ExpectedFrameKinds()
{
    QMap<int, QString> kinds;
    QFile file(QStringLiteral(TAVORIN_APP_FIXTURES "/frame-kinds.txt"));
    // An unreadable file gives an empty map, which the check of the size in the test turns into a
    // failure.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return kinds;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList fields = line.split(QLatin1Char(' '));
        // A number written twice overwrites its first entry, so the map would come out smaller
        // than the expected 557.
        kinds.insert(fields.value(0).toInt(), fields.value(1));
    }
    return kinds;
}

} // namespace

TEST(FrameKinds, EveryNumberHasItsClass)
{
    const QMap<int, QString> expected = ExpectedFrameKinds();
    ASSERT_EQ(expected.size(), 557);
    // The keys of a QMap are in ascending order, so FrameNumbers must be sorted as well.
    EXPECT_EQ(FrameNumbers(), expected.keys());
    for (int number = 0; number < FrameNumberCount; ++number) {
        EXPECT_EQ(IsFrameNumber(number), expected.contains(number)) << number;
        // For a number without a class the map gives an empty string, and FrameClassName has to do
        // the same. Of the numbers 0 to 584, 28 are such gaps.
        EXPECT_EQ(FrameClassName(number), expected.value(number)) << number;
    }
    EXPECT_EQ(FrameNumberCount, 585);
    EXPECT_FALSE(IsFrameNumber(-1));
    EXPECT_FALSE(IsFrameNumber(585));
}

TEST(FrameFactory, MainAndChildPanelsAreSeparateFramesMadeOnce)
{
    QWidget host;
    TFrameFactory factory(&host);
    factory.SetCreator(9, [] { return new TCountingSetUp; });

    EXPECT_EQ(factory.MainFrame(9, false), nullptr) << "never shown: no frame";
    TBaseFrame *main = factory.MainFrame(9);
    TBaseFrame *child = factory.ChildFrame(9);
    ASSERT_TRUE(main && child);
    EXPECT_NE(main, child);
    EXPECT_EQ(main->PlacementMode, PlacementMain);
    EXPECT_EQ(child->PlacementMode, PlacementChild);
    EXPECT_EQ(factory.MainFrame(9), main);
    EXPECT_EQ(factory.MainFrame(9, false), main);
    EXPECT_EQ(static_cast<TCountingSetUp *>(main)->inits, 1);
    EXPECT_TRUE(main->Initialized);
    EXPECT_EQ(main->parentWidget(), &host);
    EXPECT_TRUE(main->isHidden());

    // The first two lie within the range but have no frame; the others lie just outside its two
    // ends.
    for (int number : {3, 516, -1, 585}) {
        EXPECT_EQ(factory.MainFrame(number), nullptr) << number;
        EXPECT_EQ(factory.ChildFrame(number), nullptr) << number;
    }
}

TEST(FrameFactory, ScreensNotBuiltYetSaySo)
{
    QWidget host;
    TFrameFactory factory(&host);
    // a screen not built yet, whichever that is now
    int missing = -1;
    // The first number without a registered creator is taken, so the test need not change when a
    // screen is added. If there were none, missing would stay -1 and the assertion below would
    // stop the test.
    for (int number : FrameNumbers())
        if (!RegisteredFrameCreator(number)) {
            missing = number;
            break;
        }
    ASSERT_GE(missing, 0);
    auto *frame = dynamic_cast<TUnavailableFrame *>(factory.MainFrame(missing));
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->Number, missing);
    const auto *label = frame->findChild<QLabel *>(QStringLiteral("UnavailableLabel"));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(),
              QStringLiteral("Ekran nr %1 nie jest jeszcze dostępny w tej wersji programu.").arg(missing))
        << "no inner class name";

    EXPECT_TRUE(dynamic_cast<TWelcomeFrame *>(factory.MainFrame(0)));
    EXPECT_TRUE(dynamic_cast<TWarningDialogFrame *>(factory.ChildFrame(108)));
}

TEST(FrameFactory, FrameWhoseSetUpFailsIsNotKept)
{
    for (const char *step : {"create", "init", "placed"}) {
        QWidget host;
        TFrameFactory factory(&host);
        int alive = 0;
        QString failAt = QString::fromLatin1(step);
        // The creator holds failAt by reference, so clearing the string later makes the next frame
        // succeed, while a frame already made keeps its own copy.
        factory.SetCreator(120, [&] { return new TFailingFrame(failAt, alive); });

        EXPECT_THROW(factory.ChildFrame(120), std::runtime_error) << step;
        EXPECT_EQ(factory.ChildFrame(120, false), nullptr) << step;
        EXPECT_EQ(alive, 0) << "the half-made frame is gone: " << step;

        // Once the cause is gone the next use makes and sets up a new frame.
        failAt.clear();
        auto *frame = dynamic_cast<TFailingFrame *>(factory.ChildFrame(120));
        ASSERT_TRUE(frame) << step;
        // A count of one shows a new frame; the one that failed in its set-up would have come to
        // two.
        EXPECT_EQ(frame->inits, 1) << step;
        EXPECT_EQ(factory.ChildFrame(120, false), frame) << step;
        EXPECT_EQ(alive, 1) << step;
    }
}

TEST(FrameFactory, StandaloneFramesAreSetUpAndNotCached)
{
    QWidget host;
    TFrameFactory factory(&host);
    factory.SetCreator(512, [] { return new TCountingSetUp; });
    std::unique_ptr<TBaseFrame> frame(factory.NewStandaloneFrame(512));
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->PlacementMode, PlacementStandalone);
    EXPECT_EQ(static_cast<TCountingSetUp *>(frame.get())->inits, 1);
    EXPECT_EQ(factory.MainFrame(512, false), nullptr);
    EXPECT_EQ(factory.ChildFrame(512, false), nullptr);

    QWidget page;
    page.resize(800, 300);
    frame->setParent(&page);
    DockFrameOnPage(*frame);
    // The frame takes the full width and leaves one pixel free above and below: 300 - 2 = 298.
    EXPECT_EQ(frame->geometry(), QRect(0, 1, 800, 298));
    // The page is destroyed before the unique_ptr and would delete its child; without this line
    // the frame would be deleted twice.
    frame->setParent(nullptr);
}
