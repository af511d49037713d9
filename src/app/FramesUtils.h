#pragma once

#include "BaseFrameUnit.h"

#include <QPointer>
#include <array>
#include <functional>
#include <map>

// Every screen has a fixed frame number; this many numbers exist (0 .. 584).
inline constexpr int FrameNumberCount = 585;

// The frame-kind table: the class of a frame number, empty for the numbers
// without a frame (and for any number outside 0 .. 584).
QString FrameClassName(int number);
bool IsFrameNumber(int number);
QList<int> FrameNumbers();

// Creates a new, not yet set up frame of one class.
using TFrameCreator = std::function<TBaseFrame *()>;

// The creators of the frames built so far, by number (FrameCreators.cpp).
void RegisterFrameCreator(int number, TFrameCreator creator);
TFrameCreator RegisteredFrameCreator(int number);
// Registers the creator of every frame built so far; runs once, before the
// first look-up. Each area adds its frames there.
void RegisterBuiltFrames();

// The frame shown for a number whose screen is not built yet: it names the
// screen and says it is not available.
class TUnavailableFrame : public TBaseFrame
{
    Q_OBJECT

public:
    explicit TUnavailableFrame(int number, QWidget *parent = nullptr);
    // The user's text: the screen's number, never the program's inner names.
    static QString Text(int number);

    const int Number;

protected:
    // Escape closes the panel where it stands as a child.
    void keyPressEvent(QKeyEvent *event) override;
};

// The two frame caches, one for main panels and one for child panels: a
// number's frame is created and set up on first use and kept until the end.
class TFrameFactory
{
public:
    enum class TCache { Main, Child };

    // InitFrameRegistry: the host every cached frame is placed on.
    explicit TFrameFactory(QWidget *host);
    ~TFrameFactory();
    TFrameFactory(const TFrameFactory &) = delete;
    TFrameFactory &operator=(const TFrameFactory &) = delete;

    // A creator for this factory only, before the registered one.
    void SetCreator(int number, TFrameCreator creator);

    // A new frame of the number's class; nullptr for a number without a frame.
    TBaseFrame *NewFrameOfKind(int number);
    // The cached frame, created and set up when missing and create is true.
    // A frame whose creation or set-up fails is dropped, never cached.
    TBaseFrame *FramePanel(TCache cache, int number, bool create);
    TBaseFrame *MainFrame(int number, bool create = true) { return FramePanel(TCache::Main, number, create); }
    TBaseFrame *ChildFrame(int number, bool create = true) { return FramePanel(TCache::Child, number, create); }
    // A new, set-up frame that no cache holds; the caller owns it.
    TBaseFrame *NewStandaloneFrame(int number);

    QWidget *Host() const { return m_host; }

private:
    QPointer<QWidget> m_host;
    std::array<QPointer<TBaseFrame>, FrameNumberCount> m_main;
    std::array<QPointer<TBaseFrame>, FrameNumberCount> m_child;
    std::map<int, TFrameCreator> m_creators;
};
