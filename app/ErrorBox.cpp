#include "ErrorBox.h"

#include "Application.h"
#include "ErrorText.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

void showErrorBox(const Exception& error) {
    const QString caption = Application != nullptr ? Application->title() : QString();
    const QString text = QString::fromLocal8Bit(errorBoxText(error.message()));

    // The box has no owner window of its own: like the application's hidden
    // window on the desktop, it stands for the whole program and blocks input
    // to every window while it is up.
    const QPointer<QWidget> wasActive = QApplication::activeWindow();
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok);
    // The message quotes what the user typed: show it as text, never as markup.
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
    if (wasActive != nullptr && wasActive->isVisible()) {
        wasActive->activateWindow();
    }
}
