#pragma once
// What the window tests share: the application object they run under, the
// Qt widgets behind the window's controls, and ways to look at errors that
// reached its guard.

#include "calc/Exceptions.h"
#include "vcl/Application.h"
#include "vcl/qt/QtAccess.h"

#include <QString>
#include <QTest>

#include <exception>
#include <stdexcept>
#include <vector>

// Runs the QTest case `TestCase` under a TApplication, as the program runs
// its window.
template <class TestCase>
int runUiTest(int argc, char** argv) {
    TApplication application(argc, argv);
    TestCase testCase;
    return QTest::qExec(&testCase, argc, argv);
}

// The widget behind a control or a form, and a text of ours from Qt's.
inline QWidget* widgetOf(const TControl* control) { return qtWidget(*control); }
inline QWidget* widgetOf(const TForm* form) { return qtWidget(*form); }
inline AnsiString ansi(const QString& text) { return text.toLocal8Bit().toStdString(); }
inline QString qs(const AnsiString& text) {
    return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}

// "Class: message" of an error, for comparing errors by class and message.
inline QString describeError(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const EConvertError& e) {
        return QStringLiteral("EConvertError: ") + QString::fromStdString(e.message());
    } catch (const EOverflow& e) {
        return QStringLiteral("EOverflow: ") + QString::fromStdString(e.message());
    } catch (const Exception& e) {
        return QStringLiteral("Exception: ") + QString::fromStdString(e.message());
    } catch (const std::runtime_error& e) {
        return QStringLiteral("std::runtime_error: ") + QString::fromUtf8(e.what());
    } catch (const std::exception& e) {
        return QStringLiteral("std::exception: ") + QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("not a std::exception");
    }
}

// Collects the errors that the application's guard hands to its display for
// as long as it lives.
class CaughtErrors {
public:
    CaughtErrors() {
        Application->setExceptionDisplay([this](std::exception_ptr error) { errors_.push_back(error); });
    }
    ~CaughtErrors() { Application->setExceptionDisplay(nullptr); }
    CaughtErrors(const CaughtErrors&) = delete;
    CaughtErrors& operator=(const CaughtErrors&) = delete;

    QStringList descriptions() const {
        QStringList list;
        for (const std::exception_ptr& error : errors_) {
            list << describeError(error);
        }
        return list;
    }

private:
    std::vector<std::exception_ptr> errors_;
};
