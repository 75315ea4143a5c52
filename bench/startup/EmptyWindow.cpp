// The yardstick for Voltira's start-up: the least a Qt Widgets program does to
// put one window of Voltira's client size (683 x 427) on the screen. Its
// background is the same lime as Voltira's, so the start-up probe can tell
// when either window has been painted by looking at one pixel.
//
//   empty-window              the window alone: no text, so no fonts are loaded
//   empty-window --one-label  the same with one line of text in the form's own
//                             face, asked for and rendered as Voltira does it
//                             ("Times New Roman" by name, 16 px, bold, full
//                             hinting, no kerning, no fallback faces), for
//                             telling apart what a first font costs from what
//                             the form costs

#include <QApplication>
#include <QColor>
#include <QFont>
#include <QLabel>
#include <QPalette>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QWidget window;
    window.setFixedSize(683, 427);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, QColor(0, 255, 0));
    window.setPalette(palette);
    window.setAutoFillBackground(true);
    if (argc > 1 && QString::fromLocal8Bit(argv[1]) == QLatin1String("--one-label")) {
        auto* label = new QLabel(QStringLiteral("Voltira"), &window);
        QFont face(QStringLiteral("Times New Roman"));
        face.setPixelSize(16);
        face.setBold(true);
        face.setKerning(false);
        face.setHintingPreference(QFont::PreferFullHinting);
        face.setStyleStrategy(QFont::NoFontMerging);
        label->setFont(face);
        label->move(120, 8);
    }
    window.show();
    return QApplication::exec();
}
