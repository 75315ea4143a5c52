#include "vcl/qt/QtBackend.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QIcon>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QSessionManager>
#include <QSocketNotifier>

#include <fontconfig/fontconfig.h>

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace vclqt {

namespace {

// The write end of the pipe by which a termination signal reaches the
// message loop, or -1 while no loop listens.
volatile std::sig_atomic_t terminationPipe = -1;

void onTerminationSignal(int) {
    // Only an async-signal-safe write here: the loop reads the byte and ends
    // the session from ordinary code.
    const int savedErrno = errno;
    const char signalled = 1;
    const ssize_t written = ::write(terminationPipe, &signalled, 1);
    static_cast<void>(written);
    errno = savedErrno;
}

constexpr int kTerminationSignals[] = {SIGTERM, SIGHUP, SIGINT};

// For as long as it lives, SIGTERM, SIGHUP and SIGINT end the session through
// the message loop instead of ending the process on the spot: the way a
// desktop, a service manager or a terminal ends a program.
class TerminationSignalWatch {
public:
    explicit TerminationSignalWatch(TApplication& application) {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return;  // the signals keep their default effect
        readEnd_ = ends[0];
        writeEnd_ = ends[1];
        terminationPipe = writeEnd_;
        notifier_ = std::make_unique<QSocketNotifier>(readEnd_, QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this, &application] {
            char drained[16];
            while (::read(readEnd_, drained, sizeof drained) > 0) {}
            application.endSession();
        });
        struct sigaction action = {};
        action.sa_handler = &onTerminationSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (std::size_t i = 0; i < std::size(kTerminationSignals); ++i)
            ::sigaction(kTerminationSignals[i], &action, &previous_[i]);
    }

    ~TerminationSignalWatch() {
        if (readEnd_ < 0) return;
        for (std::size_t i = 0; i < std::size(kTerminationSignals); ++i)
            ::sigaction(kTerminationSignals[i], &previous_[i], nullptr);
        terminationPipe = -1;
        notifier_.reset();
        ::close(readEnd_);
        ::close(writeEnd_);
    }

    TerminationSignalWatch(const TerminationSignalWatch&) = delete;
    TerminationSignalWatch& operator=(const TerminationSignalWatch&) = delete;

private:
    int readEnd_ = -1;
    int writeEnd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
    struct sigaction previous_[std::size(kTerminationSignals)] = {};
};

// Loads what the first text of the window needs on a second thread while Qt
// starts up: fontconfig's configuration (dozens of XML files and the cache of
// every installed face, read the first time anything asks for a face) as soon
// as the program starts, then, once Qt has its platform, Qt's own list of the
// installed faces. Done on the main thread, on the way to the first label,
// these were the largest single part of the start-up, while Qt spends most of
// its own start-up waiting for the display. Both steps are thread-safe; when
// the window measures its first label it finds them done.
class FontWarmUp {
public:
    FontWarmUp() {
        // Qt calls its start-up routines once the platform is in place, before
        // the rest of its own start-up (palette, style, session manager).
        static const bool hooked = (qAddPreRoutine(&FontWarmUp::platformReady), true);
        static_cast<void>(hooked);
        armed = this;
        try {
            worker_ = std::thread([this] { run(); });
        } catch (const std::system_error&) {
            // No thread to spare: Qt loads it all itself, when first needed.
        }
    }
    // Without finish(), the application object never came to be: the second
    // step is skipped.
    ~FontWarmUp() { end(Step::Cancelled); }

    FontWarmUp(const FontWarmUp&) = delete;
    FontWarmUp& operator=(const FontWarmUp&) = delete;

    // Called once the application object exists; returns when the warm-up
    // is done.
    void finish() { end(Step::PlatformReady); }

private:
    enum class Step { Waiting, PlatformReady, Cancelled };

    // Runs on the main thread inside the application object's construction.
    static void platformReady() {
        if (armed == nullptr) return;
        FontWarmUp* warmUp = armed;
        armed = nullptr;
        warmUp->advance(Step::PlatformReady);
    }

    void end(Step step) {
        if (armed == this) armed = nullptr;
        advance(step);
        if (worker_.joinable()) worker_.join();
    }

    void advance(Step step) {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            if (step_ != Step::Waiting) return;
            step_ = step;
        }
        changed_.notify_one();
    }

    void run() {
        FcInit();
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return step_ != Step::Waiting; });
        const bool platformReady = step_ == Step::PlatformReady;
        lock.unlock();
        if (platformReady) static_cast<void>(QFontDatabase::families());
    }

    // The warm-up whose application object is being built (main thread only).
    static inline FontWarmUp* armed = nullptr;

    std::mutex mutex_;
    std::condition_variable changed_;
    Step step_ = Step::Waiting;
    std::thread worker_;
};

// For as long as it lives, a fatal message of Qt ends the process with exit
// code 0 after the message is written to stderr. Qt ends the process with
// abort() when it cannot start at all, typically when there is no display to
// connect to; the program's exit code is 0 on every path.
class FatalStartUpWatch {
public:
    FatalStartUpWatch() { platformHandler = qInstallMessageHandler(&endQuietlyOnFatal); }
    ~FatalStartUpWatch() { qInstallMessageHandler(platformHandler); }

    FatalStartUpWatch(const FatalStartUpWatch&) = delete;
    FatalStartUpWatch& operator=(const FatalStartUpWatch&) = delete;

private:
    static void endQuietlyOnFatal(QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if (type != QtFatalMsg && platformHandler != nullptr) {
            platformHandler(type, context, message);
            return;
        }
        std::fprintf(stderr, "%s\n", qFormatLogMessage(type, context, message).toLocal8Bit().constData());
        if (type == QtFatalMsg) {
            std::fflush(stderr);
            std::_Exit(0);
        }
    }

    static inline QtMessageHandler platformHandler = nullptr;
};

// Qt's application object with the guard around the handling of every event.
class GuardedApplication : public QApplication {
public:
    GuardedApplication(TApplication& owner, int& argc, char** argv) : QApplication(argc, argv), owner_(owner) {
        // Logging off: the session manager asks to save; there is nothing to
        // save, so the window agrees at once and closes.
        connect(this, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) { owner_.endSession(); });
    }

    bool notify(QObject* receiver, QEvent* event) override {
        try {
            // The notice of new regional settings reaches the application
            // object, the main window or both, depending on the platform;
            // reading the settings twice does no harm.
            if (event->type() == QEvent::LocaleChange && isApplicationOrMainWindow(receiver)) {
                owner_.settingsChanged();
            }
            return QApplication::notify(receiver, event);
        } catch (...) {
            owner_.handleException(std::current_exception());
            return false;
        }
    }

private:
    bool isApplicationOrMainWindow(QObject* receiver) const {
        if (receiver == this) return true;
        const TForm* main = owner_.mainForm();
        return main != nullptr && receiver == dynamic_cast<WidgetPeer&>(main->peer()).widget();
    }

    TApplication& owner_;
};

// What Windows' MessageBox returns for OK.
constexpr int kIdOk = 1;

QMessageBox::Icon boxIcon(unsigned flags) {
    switch (flags & 0xF0u) {
    case 0x10u: return QMessageBox::Critical;
    case 0x20u: return QMessageBox::Question;
    case 0x30u: return QMessageBox::Warning;
    case 0x40u: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

class QtApplicationPeer final : public ApplicationPeer {
public:
    QtApplicationPeer(TApplication& owner, int& argc, char** argv)
        : owner_(owner), application_(startUpWatch_, owner, argc, argv) {
        // Everything after this point measures and draws text.
        fontWarmUp_.finish();
    }

    void setTitle(const AnsiString& title) override { application_.setApplicationDisplayName(toQString(title)); }

    void setIdentity(const TApplicationIdentity& identity) override {
        QCoreApplication::setApplicationVersion(toQString(identity.version));
        QGuiApplication::setDesktopFileName(toQString(identity.desktopName));
        QApplication::setWindowIcon(QIcon(QPixmap::fromImage(toQImage(identity.icon))));
    }

    int run() override {
        const TerminationSignalWatch terminationSignals(owner_);
        return QApplication::exec();
    }

    void terminate() override { QApplication::quit(); }

    int messageBox(const AnsiString& text, const AnsiString& caption, unsigned flags) override {
        // The box has no owner window of its own: like the application's
        // hidden window on the desktop, it stands for the whole program and
        // blocks input to every window while it is up.
        const QPointer<QWidget> wasActive = QApplication::activeWindow();
        QMessageBox box(boxIcon(flags), toQString(caption), toQString(text), QMessageBox::Ok);
        // A message may quote what the user typed: show it as text, never as
        // markup.
        box.setTextFormat(Qt::PlainText);
        box.setWindowModality(Qt::ApplicationModal);
        const int pressed = box.exec();
        if (wasActive != nullptr && wasActive->isVisible()) {
            wasActive->activateWindow();
        }
        return pressed == QMessageBox::Ok ? kIdOk : 0;
    }

private:
    // The application object, started while a fatal message of Qt ends the
    // process quietly.
    class StartedApplication : public GuardedApplication {
    public:
        StartedApplication(std::unique_ptr<FatalStartUpWatch>& watch, TApplication& owner, int& argc, char** argv)
            : GuardedApplication(owner, argc, argv) {
            watch.reset();
        }
    };

    // Started first, so that it runs while the application object starts.
    FontWarmUp fontWarmUp_;
    TApplication& owner_;
    std::unique_ptr<FatalStartUpWatch> startUpWatch_ = std::make_unique<FatalStartUpWatch>();
    StartedApplication application_;
};

}  // namespace

}  // namespace vclqt

std::unique_ptr<ApplicationPeer> createApplicationPeer(TApplication& application, int& argc, char** argv) {
    return std::make_unique<vclqt::QtApplicationPeer>(application, argc, argv);
}
