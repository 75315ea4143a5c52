// The program in one process, on the offscreen platform: the window created
// by the shell's own start-up, driven through its controls. Covers the road
// of one Calculate for each outcome, the errors that end a Calculate and the
// error box that shows them, the window after the box, closing, the start-up
// guard and the reading of the decimal mark on a locale change.

#include "ErrorBoxWatch.h"

#include "app/ErrorBox.h"
#include "app/Shell.h"
#include "calc/Exceptions.h"
#include "calc/FloatMode.h"
#include "calc/Numbers.h"
#include "ui/VoltiraUnit1.h"
#include "vcl/Application.h"
#include "vcl/qt/QtAccess.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <cstdlib>
#include <new>
#include <stdexcept>

namespace {

const QString kComputed1 = QStringLiteral("9 20 5 10 10 40 5 10");
const QString kComputed2 = QStringLiteral("5.6 10 0 10 15 30 3 20");
const QString kInvalid = QStringLiteral("0 0 0 0 0 0 0 0");
const QString kUnsuitable = QStringLiteral("9 20 0 10 10 20 5 10");

QList<TEdit*> entries() {
    return {Voltira->E1, Voltira->E2, Voltira->E3, Voltira->E4, Voltira->E5, Voltira->E6, Voltira->E7, Voltira->E8};
}

// The widgets behind the window and its controls.
QWidget* window() { return qtWidget(*Voltira); }
QWidget* widget(const TControl* control) { return qtWidget(*control); }
QString shownText(const TLabel* label) { return qobject_cast<QLabel*>(widget(label))->text(); }
QString typedText(const TEdit* entry) { return qobject_cast<QLineEdit*>(widget(entry))->text(); }

// Entry texts as a row gives them: blank-separated, "<empty>" for an empty box.
void typeEntries(const QString& row) {
    const QStringList texts = row.split(QLatin1Char(' '));
    QVERIFY2(texts.size() == 8, qPrintable(QStringLiteral("row needs 8 entries: ") + row));
    for (int i = 0; i < 8; ++i) {
        entries()[i]->setText(texts[i] == QLatin1String("<empty>") ? AnsiString()
                                                                   : texts[i].toLocal8Bit().toStdString());
    }
}

QString entryTexts() {
    QStringList texts;
    for (TEdit* entry : entries()) {
        texts << typedText(entry);
    }
    return texts.join(QLatin1Char('|'));
}

// "L1|L2|L3|L4" of the result labels.
QString results() {
    return QStringList{shownText(Voltira->L1), shownText(Voltira->L2), shownText(Voltira->L3), shownText(Voltira->L4)}
        .join(QLatin1Char('|'));
}

// Which of L9, L10, L11 are visible, e.g. "L10 L11" or "none".
QString messages() {
    QStringList shown;
    if (widget(Voltira->L9)->isVisible()) shown << QStringLiteral("L9");
    if (widget(Voltira->L10)->isVisible()) shown << QStringLiteral("L10");
    if (widget(Voltira->L11)->isVisible()) shown << QStringLiteral("L11");
    return shown.isEmpty() ? QStringLiteral("none") : shown.join(QLatin1Char(' '));
}

enum class Press { MouseClick, SpaceOnButton, EnterOnButton };

void pressCalculate(Press how = Press::MouseClick) {
    switch (how) {
    case Press::MouseClick: QTest::mouseClick(widget(Voltira->Button1), Qt::LeftButton); break;
    case Press::SpaceOnButton:
        widget(Voltira->Button1)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(widget(Voltira->Button1), Qt::Key_Space);
        break;
    case Press::EnterOnButton:
        widget(Voltira->Button1)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(widget(Voltira->Button1), Qt::Key_Return);
        break;
    }
}

// Runs the message loop until `action`, posted into it, has made it end, or
// until a bound; returns the loop's exit code, or -1 when the bound was hit.
int runLoopAround(const std::function<void()>& action, int boundMs = 5000) {
    bool boundHit = false;
    QTimer bound;
    bound.setSingleShot(true);
    QObject::connect(&bound, &QTimer::timeout, [&boundHit] {
        boundHit = true;
        Application->terminate();
    });
    bound.start(boundMs);
    QTimer::singleShot(0, action);
    const int code = Application->Run();
    return boundHit ? -1 : code;
}

// A main window whose construction fails after it has been shown.
template <int kFailure>
class FailingForm : public TForm {
public:
    FailingForm() {
        setName("FailingForm");
        setVisible(true);
        switch (kFailure) {
        case 0: throw EInvalidOp();
        case 1: throw Exception("no window.");
        case 2: throw std::bad_alloc();
        default: throw 7;
        }
    }
};

}  // namespace

Q_DECLARE_METATYPE(Press)

class ShellTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        Application->setDecimalMark('.');
        QVERIFY(Voltira != nullptr);
        Voltira->show();
        window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window()));
    }

    void startUpGivesTheApplicationItsSettings() {
        QCOMPARE(Application->title(), AnsiString("Voltira"));
        QCOMPARE(QApplication::applicationDisplayName(), QStringLiteral("Voltira"));
        QCOMPARE(Application->helpFile(), AnsiString("Voltira"));
        QCOMPARE(Application->mainForm(), static_cast<TForm*>(Voltira));
        QCOMPARE(Voltira->name(), AnsiString("Voltira"));
        QCOMPARE(window()->objectName(), QStringLiteral("Voltira"));
        QVERIFY(QApplication::quitOnLastWindowClosed());
    }

    // One Calculate: `before` sets the window's state by a first Calculate,
    // then `entries` are typed and Calculate is pressed. Rows that end in an
    // error leave the results of `before` and show the box.
    void calculate_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("entries");
        QTest::addColumn<Press>("press");
        QTest::addColumn<QString>("results");
        QTest::addColumn<QString>("messages");
        QTest::addColumn<QString>("box");

        QTest::newRow("Computed 9 20 5 10 10 40 5 10 -> 9 14 138 0.28")
            << kInvalid << kComputed1 << Press::MouseClick << "9|14|138|0.28"
            << "none"
            << "";
        QTest::newRow("Computed 5.6 10 0 10 15 30 3 20 -> 4 8 116 0.10 (Space on Calculate)")
            << kUnsuitable << kComputed2 << Press::SpaceOnButton << "4|8|116|0.10"
            << "none"
            << "";
        QTest::newRow("fresh entries, all 0 -> InvalidInput, L9 and zeros")
            << kComputed1 << kInvalid << Press::MouseClick << "0|0|0|0.00"
            << "L9"
            << "";
        QTest::newRow("Rd -1 -> InvalidInput (Enter on Calculate)")
            << kComputed1 << "9 20 5 10 10 40 5 -1" << Press::EnterOnButton << "0|0|0|0.00"
            << "L9"
            << "";
        QTest::newRow("9 20 0 10 10 20 5 10 -> DiodeUnsuitable, L10 L11 and zeros")
            << kComputed1 << kUnsuitable << Press::MouseClick << "0|0|0|0.00"
            << "L10 L11"
            << "";
        QTest::newRow("corrected after DiodeUnsuitable -> L10 L11 gone, new results")
            << kUnsuitable << kComputed1 << Press::MouseClick << "9|14|138|0.28"
            << "none"
            << "";
        QTest::newRow("lower deviation 100 -> DiodeUnsuitable")
            << kInvalid << "9 20 5 100 10 40 5 10" << Press::MouseClick << "0|0|0|0.00"
            << "L10 L11"
            << "";

        // Errors: the messages are hidden, the results of `before` stay.
        QTest::newRow("E3 abc -> conversion error, results kept")
            << kComputed1 << "9 20 abc 10 10 40 5 10" << Press::MouseClick << "9|14|138|0.28"
            << "none"
            << "'abc' is not a valid floating point value.";
        QTest::newRow("E3 abc after DiodeUnsuitable -> L10 L11 hidden, zeros kept")
            << kUnsuitable << "9 20 abc 10 10 40 5 10" << Press::MouseClick << "0|0|0|0.00"
            << "none"
            << "'abc' is not a valid floating point value.";
        QTest::newRow("E1 empty -> conversion error of the empty text")
            << kInvalid << "<empty> 20 5 10 10 40 5 10" << Press::MouseClick << "0|0|0|0.00"
            << "none"
            << "'' is not a valid floating point value.";
        // What the user typed is shown as it stands, never read as markup.
        QTest::newRow("E3 <b>a</b><img src=x> -> conversion error quoting the text as typed")
            << kComputed1 << "9 20 <b>a</b><img_src=x> 10 10 40 5 10" << Press::MouseClick << "9|14|138|0.28"
            << "none"
            << "'<b>a</b><img_src=x>' is not a valid floating point value.";
        QTest::newRow("E2 1,5 with decimal mark . -> conversion error")
            << kComputed2 << "9 1,5 5 10 10 40 5 10" << Press::MouseClick << "4|8|116|0.10"
            << "none"
            << "'1,5' is not a valid floating point value.";
        QTest::newRow("E8 1e39 -> overflow while narrowing")
            << kComputed1 << "9 20 5 10 10 40 5 1e39" << Press::MouseClick << "9|14|138|0.28"
            << "none"
            << "Floating point overflow.";
        QTest::newRow("E1 1e39 and E3 abc -> the first failing entry decides")
            << kComputed1 << "1e39 20 abc 10 10 40 5 10" << Press::MouseClick << "9|14|138|0.28"
            << "none"
            << "Floating point overflow.";
        QTest::newRow("currents of 3e38 -> overflow inside the calculation")
            << kUnsuitable << "9 20 3e38 10 10 3e38 5 10" << Press::MouseClick << "0|0|0|0.00"
            << "none"
            << "Floating point overflow.";
        // R1 underflows to zero while the voltage across it does not: the
        // power divides by zero. With that voltage zero too it is 0 / 0.
        QTest::newRow("R1 underflowing to 0 -> division by zero inside the calculation")
            << kComputed1 << "1e-33 1073741824 4 1e-14 1e-14 9007200328482816 9007199254740992 1" << Press::MouseClick
            << "9|14|138|0.28"
            << "none"
            << "Floating point division by zero.";
        QTest::newRow("R1 and its voltage underflowing to 0 -> invalid operation")
            << kComputed2 << "1e-30 1 0 1e-30 1e-30 10 0 1" << Press::MouseClick << "4|8|116|0.10"
            << "none"
            << "Invalid floating point operation.";
    }

    void calculate() {
        QFETCH(QString, before);
        QFETCH(QString, entries);
        QFETCH(Press, press);
        QFETCH(QString, results);
        QFETCH(QString, messages);
        QFETCH(QString, box);

        ErrorBoxWatch watch;
        typeEntries(before);
        pressCalculate();
        QVERIFY2(watch.seen().empty(), "the state before the row raised an error");

        typeEntries(entries);
        const QString typed = entryTexts();
        pressCalculate(press);

        if (box.isEmpty()) {
            QVERIFY2(watch.seen().empty(), qPrintable(QStringLiteral("unexpected box: ") +
                                                      (watch.seen().empty() ? QString() : watch.seen()[0].text)));
        } else {
            QCOMPARE(watch.seen().size(), std::size_t{1});
            const SeenBox& seen = watch.seen().front();
            QCOMPARE(seen.text, box);
            QCOMPARE(seen.textFormat, Qt::PlainText);
            QCOMPARE(seen.caption, QStringLiteral("Voltira"));
            QCOMPARE(seen.icon, QMessageBox::Critical);
            QCOMPARE(seen.buttons, QStringList{QStringLiteral("OK")});
            QCOMPARE(seen.modality, Qt::ApplicationModal);
            QVERIFY2(seen.closedByEnter, "Enter did not dismiss the box");
            QCOMPARE(seen.floatMode, programFloatMode);
            QCOMPARE(seen.floatFlags, std::uint16_t{0});
        }
        QCOMPARE(::results(), results);
        QCOMPARE(::messages(), messages);
        QCOMPARE(entryTexts(), typed);  // the program never changes an entry

        // The same entries again give the same window.
        watch.clear();
        pressCalculate();
        QCOMPARE(watch.seen().size(), box.isEmpty() ? std::size_t{0} : std::size_t{1});
        QCOMPARE(::results(), results);
        QCOMPARE(::messages(), messages);
    }

    // A command that fails with the conversion mode loaded and faults
    // pending: the guard puts the program's mode back before the box is up,
    // and the next Calculate starts clean.
    void errorBoxFindsTheProgramFloatModeRestored() {
        const TNotifyEvent calculate = Voltira->Button1->onClick();
        Voltira->Button1->setOnClick([](TObject*) {
            loadFloatMode(conversionFloatMode);
            volatile long double huge = 1e4000L;
            huge = huge * huge;  // overflow flag raised, not trapped
            throw EOverflow();
        });
        ErrorBoxWatch watch;
        pressCalculate();
        Voltira->Button1->setOnClick(calculate);

        QCOMPARE(watch.seen().size(), std::size_t{1});
        QCOMPARE(watch.seen()[0].text, QStringLiteral("Floating point overflow."));
        QCOMPARE(watch.seen()[0].floatMode, programFloatMode);
        QCOMPARE(watch.seen()[0].floatFlags, std::uint16_t{0});

        typeEntries(kComputed1);
        pressCalculate();
        QCOMPARE(watch.seen().size(), std::size_t{1});
        QCOMPARE(results(), QStringLiteral("9|14|138|0.28"));
    }

    // What the guard shows for errors of other kinds, and the full stop rule
    // through the real box.
    void errorOfAnyKindReachesTheBox_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("box");
        QTest::newRow("Exception 'Stop!' -> unchanged") << 0 << "Stop!";
        QTest::newRow("Exception 'Why?' -> 'Why?.'") << 1 << "Why?.";
        QTest::newRow("Exception '' -> no text") << 2 << "";
        QTest::newRow("std::runtime_error -> no text") << 3 << "";
        QTest::newRow("an int -> no text") << 4 << "";
    }

    void errorOfAnyKindReachesTheBox() {
        QFETCH(int, kind);
        QFETCH(QString, box);
        const TNotifyEvent calculate = Voltira->Button1->onClick();
        Voltira->Button1->setOnClick([kind](TObject*) {
            switch (kind) {
            case 0: throw Exception("Stop!");
            case 1: throw EConvertError("Why?");
            case 2: throw Exception("");
            case 3: throw std::runtime_error("not ours");
            default: throw 42;
            }
        });
        ErrorBoxWatch watch;
        pressCalculate();
        Voltira->Button1->setOnClick(calculate);
        QCOMPARE(watch.seen().size(), std::size_t{1});
        QCOMPARE(watch.seen()[0].text, box);
        QCOMPARE(watch.seen()[0].caption, QStringLiteral("Voltira"));
        QVERIFY(window()->isVisible());
    }

    // While the box is up, keys and clicks sent to the window by the window
    // system do not reach it; afterwards the window is active and takes them.
    void windowIsBlockedWhileTheBoxIsUpAndUsableAfter() {
        typeEntries(QStringLiteral("9 20 abc 10 10 40 5 10"));
        widget(Voltira->E1)->setFocus(Qt::TabFocusReason);
        QString e1WhileUp;
        QString resultsWhileUp;
        ErrorBoxWatch watch([&](QMessageBox*) {
            QWindow* handle = window()->windowHandle();
            QTest::keyClick(handle, Qt::Key_7);
            QWidget* button = widget(Voltira->Button1);
            const QPoint calculate = button->mapTo(window(), button->rect().center());
            QTest::mouseClick(handle, Qt::LeftButton, Qt::NoModifier, calculate);
            e1WhileUp = typedText(Voltira->E1);
            resultsWhileUp = results();
        });
        const QString resultsBefore = results();
        pressCalculate();
        QCOMPARE(watch.seen().size(), std::size_t{1});
        QCOMPARE(e1WhileUp, QStringLiteral("9"));
        QCOMPARE(resultsWhileUp, resultsBefore);

        QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), window(), 5000);
        widget(Voltira->E3)->setFocus(Qt::TabFocusReason);  // selects the whole text
        QTest::keyClick(window()->windowHandle(), Qt::Key_5);
        QCOMPARE(typedText(Voltira->E3), QStringLiteral("5"));
        pressCalculate();
        QCOMPARE(watch.seen().size(), std::size_t{1});
        QCOMPARE(results(), QStringLiteral("9|14|138|0.28"));
    }

    // Calculate reads and writes numbers with the mark the application holds,
    // whatever byte it is.
    void calculateUsesTheApplicationsDecimalMark_data() {
        QTest::addColumn<char>("mark");
        QTest::addColumn<QString>("entries");
        QTest::addColumn<QString>("results");
        QTest::addColumn<QString>("box");
        QTest::newRow("mark , and 5,6 -> 4 8 116 0,10") << ',' << "5,6 10 0 10 15 30 3 20"
                                                        << "4|8|116|0,10"
                                                        << "";
        QTest::newRow("mark , and 5.6 -> conversion error") << ',' << "5.6 10 0 10 15 30 3 20"
                                                            << "9|14|138|0.28"
                                                            << "'5.6' is not a valid floating point value.";
        QTest::newRow("mark ; and 5;6 -> 4 8 116 0;10") << ';' << "5;6 10 0 10 15 30 3 20"
                                                        << "4|8|116|0;10"
                                                        << "";
    }

    void calculateUsesTheApplicationsDecimalMark() {
        QFETCH(char, mark);
        QFETCH(QString, entries);
        QFETCH(QString, results);
        QFETCH(QString, box);

        ErrorBoxWatch watch;
        typeEntries(kComputed1);
        pressCalculate();
        QCOMPARE(::results(), QStringLiteral("9|14|138|0.28"));

        Application->setDecimalMark(mark);
        typeEntries(entries);
        pressCalculate();
        const QString seen = watch.seen().empty() ? QString() : watch.seen().front().text;
        QCOMPARE(seen, box);
        QCOMPARE(::results(), results);
    }

    // The notice of new regional settings may come to the application object
    // or to the window; either way the next Calculate uses the new mark.
    void localeChangeReadsTheDecimalMarkAgain_data() {
        QTest::addColumn<bool>("toWindow");
        QTest::newRow("notice to the application") << false;
        QTest::newRow("notice to the main window") << true;
    }

    void localeChangeReadsTheDecimalMarkAgain() {
        QFETCH(bool, toWindow);
        const QByteArray saved = qgetenv("LC_ALL");
        qputenv("LC_ALL", "C");
        Application->setDecimalMark(',');
        QCoreApplication::processEvents();
        QCOMPARE(Application->decimalMark(), ',');  // nothing reads it without a notice

        QObject* receiver = toWindow ? static_cast<QObject*>(window()) : qApp;
        QCoreApplication::postEvent(receiver, new QEvent(QEvent::LocaleChange));
        QCoreApplication::processEvents();
        QCOMPARE(Application->decimalMark(), '.');
        qputenv("LC_ALL", saved);

        typeEntries(QStringLiteral("5.6 10 0 10 15 30 3 20"));
        pressCalculate();
        QCOMPARE(results(), QStringLiteral("4|8|116|0.10"));
    }

    // The start-up guard: an error while the main window is created is shown
    // in one box, nothing stays on screen, and the entry returns 0.
    void startUpErrorIsShownAndTheEntryReturnsZero_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("box");
        QTest::newRow("EInvalidOp while creating the form") << 0 << "Invalid floating point operation.";
        QTest::newRow("Exception 'no window.' -> unchanged") << 1 << "no window.";
        QTest::newRow("std::bad_alloc -> no text") << 2 << "";
        QTest::newRow("an int -> no text") << 3 << "";
    }

    void startUpErrorIsShownAndTheEntryReturnsZero() {
        QFETCH(int, kind);
        QFETCH(QString, box);

        // A second application object cannot exist; the entry runs on the
        // one the test runs under, with a form that fails as it is built.
        ErrorBoxWatch watch;
        const int code = voltiraEntry(*Application, [kind](TApplication& application) {
            switch (kind) {
            case 0: {
                FailingForm<0>* form = nullptr;
                application.createForm(form);
                break;
            }
            case 1: {
                FailingForm<1>* form = nullptr;
                application.createForm(form);
                break;
            }
            case 2: {
                FailingForm<2>* form = nullptr;
                application.createForm(form);
                break;
            }
            default: {
                FailingForm<3>* form = nullptr;
                application.createForm(form);
                break;
            }
            }
        });
        QCOMPARE(code, 0);
        QCOMPARE(watch.seen().size(), std::size_t{1});
        QCOMPARE(watch.seen()[0].text, box);
        QCOMPARE(watch.seen()[0].caption, QStringLiteral("Voltira"));
        for (QWidget* window : QApplication::topLevelWidgets()) {
            QVERIFY2(window->objectName() != QLatin1String("FailingForm"), "the failed window is left over");
        }
    }

    // Closing the main window ends the message loop with exit code 0; Esc
    // does not close it.
    void closingEndsTheLoop_data() {
        QTest::addColumn<int>("how");
        QTest::newRow("Close button clicked") << 0;
        QTest::newRow("Space on the Close button") << 1;
        QTest::newRow("close request from the window system") << 2;
    }

    void closingEndsTheLoop() {
        QFETCH(int, how);
        bool stillOpenAfterEsc = false;
        const int code = runLoopAround([how, &stillOpenAfterEsc] {
            QTest::keyClick(window()->windowHandle(), Qt::Key_Escape);
            QCoreApplication::processEvents();
            stillOpenAfterEsc = window()->isVisible();
            switch (how) {
            case 0: QTest::mouseClick(widget(Voltira->BitBtn1), Qt::LeftButton); break;
            case 1:
                widget(Voltira->BitBtn1)->setFocus(Qt::TabFocusReason);
                QTest::keyClick(widget(Voltira->BitBtn1), Qt::Key_Space);
                break;
            default: window()->windowHandle()->close(); break;
            }
        });
        QVERIFY2(stillOpenAfterEsc, "Esc closed the window");
        QCOMPARE(code, 0);
        QVERIFY(!window()->isVisible());
        QVERIFY(!Voltira->visible());
    }
};

int main(int argc, char* argv[]) {
    prepareNumberSettings();
    TApplication application(argc, argv);
    startVoltira(application, &createVoltiraForm);
    ShellTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ShellTest.moc"
