// 10,000 Calculates in one process with random entry texts: long, empty,
// blank, non-ASCII, junk and extreme numbers. Each run is checked against the
// calculation called directly (results and messages, or the error box with
// the error's text), every error box is dismissed with Enter, and resident
// memory after the run must stay within 1 MB of what it was after the first
// hundred Calculates.

#include "ErrorBoxWatch.h"

#include "app/Shell.h"
#include "calc/Design.h"
#include "calc/ErrorText.h"
#include "calc/Exceptions.h"
#include "calc/FloatMode.h"
#include "calc/Numbers.h"
#include "ui/VoltiraUnit1.h"
#include "vcl/Application.h"
#include "vcl/qt/QtAccess.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <random>

namespace {

constexpr int kCalculates = 10000;
// Runs 1 to 100 are the warm-up: memory taken by then counts as the base, and growth is measured
// over the remaining 9,900.
constexpr int kSettleCalculates = 100;
// Spread over 9,900 Calculates, 1,024 kB is about 106 bytes each, so a steady leak of more than
// that per Calculate breaks the bound.
constexpr long kMemoryAllowanceKb = 1024;
// Fixed, so that the same build draws the same rows again and a failing Calculate can be
// reproduced from its run number.
constexpr unsigned kSeed = 20240611;

// Returns kilobytes, or -1 when the status file cannot be opened or has no such line. The caller
// must test for a positive value before subtracting, since two failed readings would differ by 0
// and look like no growth.
long residentKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            // Dropping the six characters of the label turns "VmRSS:   51234 kB" into "51234 kB"
            // after trimming, and the part before the first blank is the number.
            return line.mid(6).trimmed().split(' ').front().toLong();
        }
    }
    return -1;
}

// All draws share one engine, so the rows depend on the order of the calls: an added, removed or
// reordered pick changes every later row, and with it what a given run number means.
class EntryGenerator {
public:
    explicit EntryGenerator(unsigned seed) : random_(seed) {}

    // One row: sometimes eight numbers (so that designs and both messages
    // occur often), otherwise a free mix of every kind of text.
    QStringList row() {
        QStringList texts;
        // Drawn once for the whole row. If each field chose for itself, a row of eight numbers
        // would be rare, because one blank or junk field is enough to spoil it.
        const bool numbersOnly = pick(10) < 5;
        for (int i = 0; i < 8; ++i) {
            texts << (numbersOnly ? number() : anything());
        }
        return texts;
    }

private:
    // Gives 0 to n - 1, both included, so n must be at least 1. A test such as pick(8) == 0 holds
    // one time in eight.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

    // One draw in six takes a listed extreme, one in six a whole number from -20 to 179, and the
    // other four a value from 0 to 60 with up to three decimals.
    QString number() {
        // clang-format off
        static const char* const extremes[] = {
            "3.4028235e38", "3.4028236e38", "1e39", "1e-46", "1e-45", "-0", "-.0", "16777217",
            "1e0500", "1e4931", "2e4932", "1e4999", "1e-4999", "1e5000", ".", "5.", "1e", "1e-",
            "0", "100", "1e30", "-1e30", "1e-30", "9007199254740992"};
        switch (pick(6)) {
            case 0:
                return QString::fromLatin1(extremes[pick(static_cast<int>(std::size(extremes)))]);
            case 1:
                return QString::number(pick(200) - 20);
            default: {
                // Plausible design values with blanks, signs and exponents.
                QString text = QString::number(std::uniform_real_distribution<double>(0, 60)(random_), 'f', pick(4));
                // The three decorations are independent and their order matters. Blanks go on
                // first, so a later exponent or sign lands outside them: "12.5" can become " 12.5
                // ", then " 12.5 e-2", then "+ 12.5 e-2", with blanks inside the number.
                if (pick(8) == 0) text = QStringLiteral(" ") + text + QStringLiteral(" ");
                if (pick(10) == 0) text += QStringLiteral("e") + QString::number(pick(5) - 2);
                if (pick(12) == 0) text.prepend(QLatin1Char('+'));
                return text;
            }
        }
    }

    // Six of the nine cases make special texts and the other three fall through to number(), so a
    // mixed row still holds some numbers.
    QString anything() {
        // A fixed alphabet of non-ASCII characters, so that the glyph caches
        // fill within the first hundred Calculates.
        static const QString foreign = QStringLiteral("ΩµÄöЖяĳ€°±½中文🙂");
        // Digits, both decimal marks, signs and exponent letters sit among the rest, so a random
        // run of these can also happen to form a number.
        static const QString junk = QStringLiteral("0123456789.,+-eE xX%'\"!?:;/\\()[]{}abcINFNAN\t");
        switch (pick(9)) {
            case 0:
                return QString();
            case 1:
                return QString(pick(4) + 1, QLatin1Char(' '));
            case 2: {
                QString text;
                for (int n = pick(12) + 1; n > 0; --n) text += junk[pick(static_cast<int>(junk.size()))];
                return text;
            }
            case 3: {
                QString text;
                for (int n = pick(6) + 1; n > 0; --n) {
                    // The range leaves out the last unit, the second half of the emoji. Its first
                    // half can still be picked and brings the second along, so the emoji is added
                    // whole.
                    const int at = pick(static_cast<int>(foreign.size()) - 1);
                    // Keep surrogate pairs together.
                    text += foreign[at].isHighSurrogate() ? foreign.mid(at, 2)
                            : foreign[at].isLowSurrogate() ? foreign.mid(at - 1, 2)
                                                           : QString(foreign[at]);
                }
                return text;
            }
            case 4: {
                // Long: many digits, sometimes with a mark and an exponent.
                QString text(pick(3000) + 100, QLatin1Char('0' + static_cast<char>(pick(10))));
                if (pick(2) == 0) text.insert(pick(static_cast<int>(text.size())), QLatin1Char('.'));
                if (pick(3) == 0) text += QStringLiteral("e-4000");
                return text;
            }
            case 5: {
                QString text;
                for (int n = pick(400) + 50; n > 0; --n) text += junk[pick(static_cast<int>(junk.size()))];
                return text;
            }
            default:
                return number();
        }
    }

    std::mt19937 random_;
};
// clang-format on

struct Expected {
    bool error = false;
    QString boxText;
    QString results;   // "L1|L2|L3|L4"
    QString messages;  // "L9", "L10 L11" or "none"
};

// Works out the answer without the window, by passing the same eight texts to the calculation. An
// exception of another type than Exception is not caught here and would leave the test.
Expected expectedFor(const QStringList& texts) {
    // The entries are views into these arrays, not copies, so the arrays must stay alive and
    // unchanged until designFromTexts returns.
    QByteArray bytes[8];
    EntryTexts entries;
    for (int i = 0; i < 8; ++i) {
        bytes[i] = texts[i].toLocal8Bit();
        entries[static_cast<std::size_t>(i)] =
            std::string_view(bytes[i].constData(), static_cast<std::size_t>(bytes[i].size()));
    }
    Expected expected;
    try {
        // The mark must match the one the test sets on Application, or the window and this call
        // would read "1.5" differently.
        const DesignTexts design = designFromTexts(entries, '.');
        QStringList results;
        for (const std::string& text : design.results) results << QString::fromStdString(text);
        expected.results = results.join(QLatin1Char('|'));
        expected.messages = design.outcome == CalculationOutcome::InvalidInput      ? QStringLiteral("L9")
                            : design.outcome == CalculationOutcome::DiodeUnsuitable ? QStringLiteral("L10 L11")
                                                                                    : QStringLiteral("none");
    } catch (const Exception& error) {
        expected.error = true;
        expected.boxText = QString::fromLocal8Bit(errorBoxText(error.message()));
    }
    return expected;
}

// Reads the captions from the Qt labels themselves, so the comparison covers what is displayed.
// The cast result is used unchecked, so each of the four must be backed by a QLabel.
QString windowResults() {
    QStringList captions;
    for (const TLabel* result : {Voltira->L1, Voltira->L2, Voltira->L3, Voltira->L4}) {
        captions << qobject_cast<QLabel*>(qtWidget(*result))->text();
    }
    return captions.join(QLatin1Char('|'));
}

// isVisible() is also false when a parent is hidden, so the window must be showing or this reports
// "none". L10 without L11 gives "L10", which equals no expected value and so fails the run.
QString windowMessages() {
    QStringList shown;
    if (qtWidget(*Voltira->L9)->isVisible()) shown << QStringLiteral("L9");
    if (qtWidget(*Voltira->L10)->isVisible()) shown << QStringLiteral("L10");
    if (qtWidget(*Voltira->L11)->isVisible()) shown << QStringLiteral("L11");
    return shown.isEmpty() ? QStringLiteral("none") : shown.join(QLatin1Char(' '));
}

// Keeps failure lines readable: 120 characters pass unchanged, while 3,000 are cut to the first
// 100 followed by "...(3000 characters)".
QString shortened(const QString& text) {
    return text.size() <= 120 ? text : text.left(100) + QStringLiteral("...(%1 characters)").arg(text.size());
}

// Held at namespace scope because a Qt message handler is a plain function with no object to keep
// it in. It must be set before dropSizeHintWarnings passes a message on.
QtMessageHandler previousHandler = nullptr;

// The offscreen platform warns on every box it sizes; 10,000 of those lines
// would bury the result.
void dropSizeHintWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.contains(QLatin1String("propagateSizeHints"))) {
        return;
    }
    previousHandler(type, context, message);
}

}  // namespace

class SoakTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { previousHandler = qInstallMessageHandler(dropSizeHintWarnings); }
    void cleanupTestCase() { qInstallMessageHandler(previousHandler); }

    void tenThousandCalculatesWithRandomEntries() {
        Application->setDecimalMark('.');
        Voltira->show();
        QVERIFY(QTest::qWaitForWindowActive(qtWidget(*Voltira)));
        QList<QLineEdit*> entries;
        // The order ties field to text: index 0 goes to E1 and index 7 to E8, and expectedFor()
        // hands the texts to the calculation in the same order.
        for (const TEdit* entry :
             {Voltira->E1, Voltira->E2, Voltira->E3, Voltira->E4, Voltira->E5, Voltira->E6, Voltira->E7, Voltira->E8}) {
            entries << qobject_cast<QLineEdit*>(qtWidget(*entry));
        }
        EntryGenerator generator(kSeed);
        ErrorBoxWatch watch;
        long settledKb = 0;
        int boxes = 0;
        int outcomes[3] = {0, 0, 0};  // none, L9, L10 L11

        // Each pass fills the fields, works out the expected answer, clicks and compares. A failed
        // check returns from the test, so the first wrong Calculate ends the soak and is the one
        // reported.
        for (int run = 1; run <= kCalculates; ++run) {
            const QStringList texts = generator.row();
            for (int i = 0; i < 8; ++i) entries[i]->setText(texts[i]);
            const Expected expected = expectedFor(texts);
            // Must be read before the click: after an error the results of the previous Calculate
            // have to be still there, and this is what they are compared with.
            const QString resultsBefore = windowResults();
            // Zero holds for every run because the watch is cleared at the end of each pass, so
            // seen() covers the current Calculate alone.
            constexpr std::size_t boxesBefore = 0;

            // The checks below read the watch straight after this call, so an error box must have
            // been recorded and closed by the time it returns.
            QTest::mouseClick(qtWidget(*Voltira->Button1), Qt::LeftButton);

            const QString where = QStringLiteral("Calculate %1 (seed %2), entries [%3]")
                                      .arg(run)
                                      .arg(kSeed)
                                      .arg(shortened(texts.join(QStringLiteral("] ["))));
            QVERIFY2(qtWidget(*Voltira)->isVisible(), qPrintable(where + QStringLiteral(": window gone")));
            if (expected.error) {
                QVERIFY2(watch.seen().size() == boxesBefore + 1,
                         qPrintable(where + QStringLiteral(": expected one box \"%1\", saw %2")
                                                .arg(shortened(expected.boxText))
                                                .arg(watch.seen().size() - boxesBefore)));
                const SeenBox& box = watch.seen().back();
                QVERIFY2(box.text == expected.boxText && box.closedByEnter,
                         qPrintable(where + QStringLiteral(": box \"%1\", want \"%2\"")
                                                .arg(shortened(box.text), shortened(expected.boxText))));
                QVERIFY2(windowMessages() == QLatin1String("none") && windowResults() == resultsBefore,
                         qPrintable(where + QStringLiteral(": after the error messages %1, results %2; want none, %3")
                                                .arg(windowMessages(), windowResults(), resultsBefore)));
                ++boxes;
            } else {
                // The failure text reads back(), which needs a record to exist, so it is built
                // only once the count is known not to be zero.
                if (watch.seen().size() != boxesBefore) {
                    QFAIL(qPrintable(
                        where + QStringLiteral(": unexpected box \"%1\"").arg(shortened(watch.seen().back().text))));
                }
                QVERIFY2(windowResults() == expected.results && windowMessages() == expected.messages,
                         qPrintable(where +
                                    QStringLiteral(": results %1 messages %2; want %3 messages %4")
                                        .arg(windowResults(), windowMessages(), expected.results, expected.messages)));
                // Counts runs without an error, by expected message; together with boxes the three
                // add up to 10,000 when the loop completes.
                ++outcomes[expected.messages == QLatin1String("none") ? 0
                           : expected.messages == QLatin1String("L9") ? 1
                                                                      : 2];
            }
            watch.clear();  // the records are checked; keeping them would be the test's own growth
            // Taken after the clear, so the base does not include this run's box record.
            if (run == kSettleCalculates) {
                settledKb = residentKb();
            }
        }
        const long finalKb = residentKb();
        qInfo("%d Calculates: %d designs, %d InvalidInput, %d DiodeUnsuitable, %d error boxes", kCalculates,
              outcomes[0], outcomes[1], outcomes[2], boxes);
        qInfo("resident memory after %d Calculates: %ld kB, after %d: %ld kB (difference %ld kB)", kSettleCalculates,
              settledKb, kCalculates, finalKb, finalKb - settledKb);

        // The random rows must have reached every road, or the soak proves little.
        QVERIFY2(outcomes[0] > 0 && outcomes[1] > 0 && outcomes[2] > 0 && boxes > 0,
                 "the random entries missed an outcome or the error box");
        QVERIFY2(settledKb > 0 && finalKb > 0, "cannot read VmRSS");
#if defined(__SANITIZE_ADDRESS__)
        // AddressSanitizer keeps freed blocks in quarantine and pads every
        // allocation, so resident memory says nothing about our own growth
        // there; the plain build holds the bound.
        QSKIP("resident memory is not a measure of growth under AddressSanitizer");
#endif
        // A process that shrank gives a negative difference and passes.
        QVERIFY2(finalKb - settledKb <= kMemoryAllowanceKb,
                 qPrintable(QStringLiteral("resident memory grew by %1 kB (from %2 to %3 kB), allowed %4 kB")
                                .arg(finalKb - settledKb)
                                .arg(settledKb)
                                .arg(finalKb)
                                .arg(kMemoryAllowanceKb)));
    }
};

// Written out instead of using a Qt Test main macro, since the application object here is a
// TApplication. The test uses Application and Voltira directly, so both must be ready before qExec
// runs; its result, 0 when everything passed, becomes the exit status.
int main(int argc, char* argv[]) {
    prepareNumberSettings();
    TApplication application(argc, argv);
    startVoltira(application, &createVoltiraForm);
    SoakTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "SoakTest.moc"
