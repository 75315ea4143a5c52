#pragma once
// The Qt 6 Widgets backend of vcl/: the widgets that stand for the form and
// its controls, and the conversions from the toolkit-free values. Only
// vcl/qt/ and the Linux tests (through QtAccess.h) include this.
//
// What it provides of vcl/Backend.h's list:
//  [x] 1. The window system: QApplication, made by the application peer;
//         with no display Qt's fatal message goes to stderr and the process
//         ends with exit code 0 (FatalStartUpWatch). The message loop is
//         QApplication::exec, every event handled inside the guard of
//         notify(). The session's end: the session manager's request to
//         save, and SIGTERM, SIGHUP and SIGINT, which reach the loop through
//         a pipe instead of ending the process. New regional settings: Qt's
//         LocaleChange, to the application object or the main window. The
//         identity: the version, the desktop entry's name and the icon.
//  [x] 2. The message box: a QMessageBox modal for the application, plain
//         text, the window that was active activated again after it.
//  [x] 3. The form: a top-level widget of fixed size with title bar, system
//         menu and close box only, moved by its outer corner; its close
//         event and window activation go to the form; a plain widget, not a
//         dialog, so Esc and Enter do nothing to it; the tab order set along
//         tabOrderChain.
//  [x] 4. The controls: labels and the picture placed under the windowed
//         controls in the widgets' stacking order; entries select their
//         text on every focus but a click's, the window's return or a
//         closed popup's; buttons neither default nor auto-default, with
//         Enter taken as a click; the entry's sunken border and the
//         banner's edge painted as their lines (the entry's frame off, the
//         same under every style), system colours from the application
//         palette (clInactiveCaptionText, which the palette lacks, as a
//         fixed light grey); the picture button's glyph and caption where
//         TBitBtn places them; tooltips; the pointers as Qt cursors.
//  [x] 5. Measuring: QFontMetrics' advance in a font without kerning;
//         designLineHeight for "Times New Roman", else the ascent plus the
//         descent, each rounded up.
//  Texts cross to Qt in the locale's 8-bit encoding.

#include "vcl/Application.h"
#include "vcl/Backend.h"
#include "vcl/Buttons.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"

#include <QApplication>
#include <QColor>
#include <QCursor>
#include <QFont>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include <vector>

namespace vclqt {

// --- Conversions -------------------------------------------------------------

// Texts cross to Qt in the locale's 8-bit encoding, both ways.
inline QString toQString(const AnsiString& text) {
    return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}
inline AnsiString toAnsi(const QString& text) { return text.toLocal8Bit().toStdString(); }

// The value used for clInactiveCaptionText. Qt's palette has no role for the
// text of an inactive title bar, so the light grey of the classic Windows
// scheme stands in: dark text on it stays readable.
inline constexpr QRgb kInactiveCaptionTextRgb = 0xffd4d0c8;

// The RGB value now: a fixed colour as it is; a system colour from the
// application palette.
//   clLime -> #00ff00;  clInfoBk -> the palette's tooltip base
QColor toQColor(TColor color);

// The Qt font: pixel size, weight and decorations as named, no kerning (text
// widths are the plain sum of the advances) and full hinting. "Times New
// Roman" falls back to the metric-compatible Liberation Serif and "MS Sans
// Serif" to Liberation Sans where those faces are missing.
//   {"Times New Roman", 11, fsBold, ...} -> Liberation Serif, 11 px, bold
QFont toQFont(const TFont& font);

// Registers the stand-ins for the design's Windows faces with Qt's font
// matching. Called by toQFont; calling it again does nothing.
void registerFontSubstitutes();

// The height of one line of text in `font`, the height an auto-sized label
// takes: designLineHeight for the design face at the window's sizes (the
// metric-compatible stand-in carries no per-size extents table), else its
// ascent and descent each rounded up to whole pixels, which gives the same
// heights for three of the four sizes.
//   "Times New Roman" 15 px -> 17;   Liberation Sans 11 px -> ceil(a) + ceil(d)
int lineHeight(const QFont& font);

// The picture as an 8-bit indexed image with the picture's palette.
QImage toQImage(const TBitmap& bitmap);

// The Qt pointer; crDrag is our own picture.
QCursor toQCursor(TCursor cursor);

// The crDrag pointer's picture as an ARGB image.
QImage dragCursorImage();

// Fills each line of an edge in its colour: a fixed colour as it is, a
// system colour from `widget`'s palette as the widget now shows it.
void drawEdgeLines(QPainter& painter, const QWidget& widget, const std::vector<TEdgeLine>& lines);

// --- Widgets -------------------------------------------------------------------
//
// A control's widget is built while the control's own constructor has not
// yet run, so it keeps the control as a TControl and reads the control's
// class only once the control is complete (when it paints or takes input).

// The form's window.
class FormWidget : public QWidget {
    Q_OBJECT

public:
    explicit FormWidget(TForm& owner);

    TForm& owner() const { return owner_; }

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    TForm& owner_;
};

// A label: painted on the form's surface, stacked above the labels created
// before it and under every windowed control.
class LabelWidget : public QLabel {
    Q_OBJECT

public:
    LabelWidget(TControl& owner, QWidget* parent);
};

class ImageWidget : public QWidget {
    Q_OBJECT

public:
    ImageWidget(TControl& owner, QWidget* parent);
    void pictureChanged();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TControl& owner_;  // a TImage once built
    QImage picture_;
};

class EditWidget : public QLineEdit {
    Q_OBJECT

public:
    EditWidget(TControl& owner, QWidget* parent);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    TControl& owner_;  // a TEdit once built
};

class ButtonWidget : public QPushButton {
    Q_OBJECT

public:
    ButtonWidget(TControl& owner, QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

class BitBtnWidget : public ButtonWidget {
    Q_OBJECT

public:
    BitBtnWidget(TControl& owner, QWidget* parent);
    void glyphChanged();
    // The cell drawn in the given state, its transparent pixels cleared.
    QPixmap glyphCell(bool enabled) const { return enabled ? enabledCell_ : disabledCell_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TControl& owner_;  // a TBitBtn once built
    QPixmap enabledCell_;
    QPixmap disabledCell_;
};

class StaticTextWidget : public QLabel {
    Q_OBJECT

public:
    StaticTextWidget(TControl& owner, QWidget* parent);
    void edgeChanged();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TControl& owner_;  // a TStaticText once built
};

// What the tests reach through QtAccess.h: the widget that stands for a
// control or a form.
class WidgetPeer {
public:
    virtual ~WidgetPeer() = default;
    virtual QWidget* widget() const = 0;
};

}  // namespace vclqt
