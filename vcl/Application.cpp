#include "Application.h"

#include <cstdio>

TApplication* Application = nullptr;

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    Application = this;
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
    return exec();
}

void TApplication::terminate() {
    quit();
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
