#pragma once
// Watches for the error box while a test drives the window: each box that
// appears is recorded (caption, text, icon, buttons, modality, and the
// floating-point state at the moment it is up) and then dismissed with Enter,
// as a user would. The check runs from the event loop that the box itself
// runs, posted with a timer when the box is shown, and waits for the box to
// become the active modal window within a bound; nothing sleeps.

#include "calc/FloatMode.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <vector>

struct SeenBox {
    QString caption;
    QString text;
    Qt::TextFormat textFormat = Qt::AutoText;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    Qt::WindowModality modality = Qt::NonModal;
    FloatControlWord floatMode = 0;
    std::uint16_t floatFlags = 0;
    bool closedByEnter = false;
};

class ErrorBoxWatch : public QObject {
public:
    // `whileUp` runs once for each box while it is up, before it is dismissed.
    explicit ErrorBoxWatch(std::function<void(QMessageBox*)> whileUp = {}, int boundMs = 5000)
        : whileUp_(std::move(whileUp)), boundMs_(boundMs) {
        qApp->installEventFilter(this);
    }
    ~ErrorBoxWatch() override { qApp->removeEventFilter(this); }

    ErrorBoxWatch(const ErrorBoxWatch&) = delete;
    ErrorBoxWatch& operator=(const ErrorBoxWatch&) = delete;

    const std::vector<SeenBox>& seen() const { return seen_; }
    void clear() { seen_.clear(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            if (auto* box = qobject_cast<QMessageBox*>(watched)) {
                QElapsedTimer since;
                since.start();
                QPointer<QMessageBox> guarded(box);
                QTimer::singleShot(0, this, [this, guarded, since] { handle(guarded, since); });
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void handle(const QPointer<QMessageBox>& box, QElapsedTimer since) {
        if (box == nullptr || !box->isVisible()) {
            return;
        }
        if (QApplication::activeModalWidget() != box && since.elapsed() < boundMs_) {
            QTimer::singleShot(1, this, [this, box, since] { handle(box, since); });
            return;
        }
        SeenBox record;
        record.caption = box->windowTitle();
        record.text = box->text();
        record.textFormat = box->textFormat();
        record.icon = box->icon();
        for (QAbstractButton* button : box->buttons()) {
            record.buttons << button->text();
        }
        record.modality = box->windowModality();
        record.floatMode = currentFloatMode();
        record.floatFlags = floatFlags();
        if (whileUp_) {
            whileUp_(box);
        }
        // Enter goes to the box's window as a key press from the keyboard.
        QTest::keyClick(box->windowHandle(), Qt::Key_Return);
        record.closedByEnter = box == nullptr || !box->isVisible();
        if (box != nullptr && box->isVisible()) {
            box->done(QMessageBox::Ok);  // keep the test going; the record says it failed
        }
        seen_.push_back(record);
    }

    std::function<void(QMessageBox*)> whileUp_;
    int boundMs_;
    std::vector<SeenBox> seen_;
};
