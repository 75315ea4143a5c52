#include "Application.h"

#include <QSessionManager>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <iterator>
#include <memory>
#include <unistd.h>

TApplication* Application = nullptr;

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
// the message loop instead of ending the process on the spot.
class TerminationSignalWatch {
public:
    explicit TerminationSignalWatch(TApplication& application) {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return;  // the signals keep their default effect
        readEnd_ = ends[0];
        writeEnd_ = ends[1];
        terminationPipe = writeEnd_;
        notifier_ = std::make_unique<QSocketNotifier>(readEnd_, QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, &application, [this, &application] {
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

}  // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    Application = this;
    // Logging off: the session manager asks to save; there is nothing to save,
    // so the window agrees at once and closes.
    connect(this, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) { endSession(); });
}

TApplication::~TApplication() {
    // The forms go first, while the application they live in still exists.
    mainForm_ = nullptr;
    forms_.clear();
    Application = nullptr;
}

void TApplication::setTitle(const QString& title) {
    title_ = title;
    setApplicationDisplayName(title);
}

int TApplication::Run() {
    if (mainForm_ != nullptr && !mainForm_->isVisible()) {
        mainForm_->show();
    }
    const TerminationSignalWatch terminationSignals(*this);
    return exec();
}

void TApplication::terminate() {
    quit();
}

void TApplication::endSession() {
    if (mainForm_ != nullptr) {
        mainForm_->close();
    } else {
        terminate();
    }
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        handleException(std::current_exception());
        return false;
    }
}

namespace {

void writeToStderr(const QString& title, std::exception_ptr error) noexcept {
    const QByteArray prefix = title.toLocal8Bit();
    const char* separator = prefix.isEmpty() ? "" : ": ";
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s%s%s\n", prefix.constData(), separator, e.what());
    } catch (...) {
        std::fprintf(stderr, "%s%sunknown error\n", prefix.constData(), separator);
    }
}

}  // namespace

void TApplication::handleException(std::exception_ptr error) noexcept {
    if (!error) {
        return;
    }
    if (!display_) {
        writeToStderr(title_, error);
        return;
    }
    try {
        display_(error);
    } catch (...) {
        writeToStderr(title_, std::current_exception());
    }
}
