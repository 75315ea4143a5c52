#include "QtBackend.h"

#include <QMessageBox>
#include <QPointer>
#include <QSessionManager>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <iterator>
#include <memory>
#include <unistd.h>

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
            while (::read(readEnd_, drained, sizeof drained) > 0) {
            }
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
    QtApplicationPeer(TApplication& owner, int& argc, char** argv) : owner_(owner), application_(owner, argc, argv) {}

    void setTitle(const AnsiString& title) override { application_.setApplicationDisplayName(toQString(title)); }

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
    TApplication& owner_;
    GuardedApplication application_;
};

}  // namespace

}  // namespace vclqt

std::unique_ptr<ApplicationPeer> createApplicationPeer(TApplication& application, int& argc, char** argv) {
    return std::make_unique<vclqt::QtApplicationPeer>(application, argc, argv);
}
