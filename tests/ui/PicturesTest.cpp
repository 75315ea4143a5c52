// The three pictures, pixel by pixel where the design fixes them: the
// schematic's rails, R1, junctions, Zener diode, load, red arrowheads and
// lettering; the exit glyph's sign, door and transparent ground; the icon's
// frame, rounded field and miniature; and the lime margin that the schematic
// leaves inside Image1.

#include "UiTestSupport.h"
#include "ui/Pictures.h"
#include "ui/VoltiraUnit1.h"

#include <QSet>
#include <QTest>

namespace {

// Left unscoped so that it converts to int, which the data tables use as their column type without
// registering the enum with Qt's meta-type system.
enum Picture { Schematic, Glyph, Icon };

// Builds the picture anew on each call. Every number other than Schematic and Glyph yields the
// icon.
QImage picture(int which) {
    switch (which) {
    case Schematic: return toQImage(schematicPicture());
    case Glyph: return toQImage(exitGlyph());
    default: return toQImage(iconPicture());
    }
}

// Fixed colours that the probes compare exactly. kGreen is the half-intensity green and kLime the
// full one, so kLime, not kGreen, equals Qt::green.
const QColor kBlack(0, 0, 0);
const QColor kWhite(255, 255, 255);
const QColor kRed(255, 0, 0);
const QColor kLime(0, 255, 0);
const QColor kGreen(0, 128, 0);
const QColor kNavy(0, 0, 128);
const QColor kOlive(128, 128, 0);
const QColor kGrey(128, 128, 128);
const QColor kFuchsia(255, 0, 255);
const QColor kPurple(128, 0, 128);
const QColor kAqua(0, 255, 255);

// Black and white have equal channels too but are excluded, which leaves only the in-between
// shades that smoothing puts on letter edges.
bool isGrey(QRgb rgb) {
    return qRed(rgb) == qGreen(rgb) && qGreen(rgb) == qBlue(rgb) && qRed(rgb) != 0 && qRed(rgb) != 255;
}

// Both ends are inclusive, as QRect's right() and bottom() are. A search that found no ink prints
// as "x 0..-1, y 0..-1".
QString rectText(const QRect& r) {
    return QStringLiteral("x %1..%2, y %3..%4").arg(r.left()).arg(r.right()).arg(r.top()).arg(r.bottom());
}

}  // namespace

// Qt Test runs each slot once for every row of the slot with the same name plus _data, and finds
// both through the meta-object, so renaming one of a pair means renaming the other. All but the
// last test look at the pictures directly; the last looks at the schematic as the form paints it.
class PicturesTest : public QObject {
    Q_OBJECT

private slots:
    void formats_data();
    void formats();
    void pixels_data();
    void pixels();
    void schematicLettering_data();
    void schematicLettering();
    void onlyBoldLettersAreSmoothed_data();
    void onlyBoldLettersAreSmoothed();
    void disabledGlyphCellIsGreyAndWhiteOnly();
    void schematicLeavesALimeMarginInsideImage1();
};

// The palette size and the number of colours in use are separate columns, since a picture may
// leave palette entries unused: the exit glyph has 16 entries and shows 10.
void PicturesTest::formats_data() {
    QTest::addColumn<int>("which");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("paletteSize");
    QTest::addColumn<int>("coloursUsed");

    QTest::newRow("schematic -> 251 x 151, 256-entry palette, 14 colours")
        << int(Schematic) << QSize(251, 151) << 256 << 14;
    QTest::newRow("exit glyph -> 36 x 18, 16-colour palette, 10 used") << int(Glyph) << QSize(36, 18) << 16 << 10;
    QTest::newRow("icon -> 32 x 32, 16-colour palette, 4 used") << int(Icon) << QSize(32, 32) << 16 << 4;
}

void PicturesTest::formats() {
    QFETCH(int, which);
    QFETCH(QSize, size);
    QFETCH(int, paletteSize);
    QFETCH(int, coloursUsed);
    const QImage image = picture(which);
    QCOMPARE(image.size(), size);
    // Even the 16-colour pictures are expected in Qt's 8-bit indexed format; their smaller palette
    // shows only in colorCount().
    QCOMPARE(image.format(), QImage::Format_Indexed8);
    QCOMPARE(int(image.colorCount()), paletteSize);
    // Collects colour values, not palette indexes, so two entries with the same colour would count
    // once.
    QSet<QRgb> used;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            used.insert(image.pixel(x, y));
            // Every pixel must be opaque, the glyph's ground included: its transparency is marked
            // by a colour and not by an alpha value.
            QCOMPARE(qAlpha(image.pixel(x, y)), 255);
        }
    }
    QCOMPARE(int(used.size()), coloursUsed);
}

// Many rows come in pairs, one on a shape's last pixel and one just beyond it, so a shift or a
// change of size by one pixel fails. The upper rail, for instance, is black at x 6 and white at x
// 5.
void PicturesTest::pixels_data() {
    QTest::addColumn<int>("which");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QColor>("expected");

    // The order of the streamed values must match the order of the columns declared above.
    const auto row = [](const char* name, int which, int x, int y, const QColor& colour) {
        QTest::newRow(name) << which << QPoint(x, y) << colour;
    };
    // Schematic.
    row("upper rail, left end", Schematic, 6, 32, kBlack);
    row("upper rail, right end", Schematic, 209, 32, kBlack);
    // x 67 is the middle of R1, whose outline runs from 51 to 83. White on the rail's own row, 32,
    // shows that the line does not pass through the resistor.
    row("upper rail, broken inside R1", Schematic, 67, 32, kWhite);
    row("upper rail, nothing left of its end", Schematic, 5, 32, kWhite);
    row("lower rail, middle", Schematic, 150, 129, kBlack);
    row("lower rail, nothing right of it", Schematic, 210, 129, kWhite);
    row("upper terminal, rising stroke end", Schematic, 29, 26, kBlack);
    row("upper terminal, falling stroke end", Schematic, 29, 37, kBlack);
    row("lower terminal, rising stroke end", Schematic, 29, 123, kBlack);
    row("lower terminal, falling stroke end", Schematic, 29, 134, kBlack);
    row("R1 outline, top-left", Schematic, 51, 25, kBlack);
    row("R1 outline, bottom-right", Schematic, 83, 39, kBlack);
    row("R1 inside", Schematic, 67, 30, kWhite);
    row("upper junction, middle", Schematic, 105, 31, kBlack);
    row("upper junction, left edge", Schematic, 103, 31, kBlack);
    // The junction's left edge at x 103 is black on its middle row, 31, but white two rows higher,
    // which tells a round dot from a square one.
    row("upper junction, rounded corner", Schematic, 103, 29, kWhite);
    row("lower junction, middle", Schematic, 105, 128, kBlack);
    row("lower junction, rounded corner", Schematic, 108, 131, kWhite);
    row("diode line between the rails", Schematic, 106, 50, kBlack);
    // The bar and the triangle's base both span x 96 to 116, centred on 106, where the diode line
    // and the triangle's tip lie. A sideways shift of one part alone would break this alignment.
    row("Zener bar, left end", Schematic, 96, 73, kBlack);
    row("Zener bar, right end", Schematic, 116, 73, kBlack);
    row("Zener flag, bottom", Schematic, 116, 78, kBlack);
    row("Zener flag, below its end", Schematic, 116, 79, kWhite);
    row("gap between bar and triangle", Schematic, 104, 74, kWhite);
    row("triangle tip", Schematic, 106, 75, kBlack);
    row("triangle base, left end", Schematic, 96, 94, kBlack);
    row("triangle base, right end", Schematic, 116, 94, kBlack);
    row("triangle inside", Schematic, 102, 90, kWhite);
    row("rail turning down to the load", Schematic, 209, 50, kBlack);
    row("load outline, top-left", Schematic, 202, 66, kBlack);
    row("load outline, bottom-right", Schematic, 215, 96, kBlack);
    row("load inside", Schematic, 208, 80, kWhite);
    row("load down to the lower rail", Schematic, 209, 110, kBlack);
    // The arrowhead is not symmetrical: from the tip at x 164 its base reaches four pixels left,
    // to 160, and three right, to 167. The white probes at 159 and 168 fix that width.
    row("upper arrowhead, tip", Schematic, 164, 39, kRed);
    row("upper arrowhead, above its tip", Schematic, 164, 38, kWhite);
    row("upper arrowhead, base left end", Schematic, 160, 46, kRed);
    row("upper arrowhead, base right end", Schematic, 167, 46, kRed);
    row("upper arrowhead, left of its base", Schematic, 159, 46, kWhite);
    row("upper arrowhead, right of its base", Schematic, 168, 46, kWhite);
    row("upper stem, top", Schematic, 164, 47, kBlack);
    row("upper stem, bottom", Schematic, 164, 51, kBlack);
    row("upper stem, below it", Schematic, 164, 52, kWhite);
    // The lower arrowhead points down and mirrors the upper one: base on row 114 and tip on row
    // 121, seven rows apart like rows 46 and 39.
    row("lower arrowhead, tip", Schematic, 164, 121, kRed);
    row("lower arrowhead, base left end", Schematic, 160, 114, kRed);
    row("lower arrowhead, base right end", Schematic, 167, 114, kRed);
    row("lower stem, top", Schematic, 164, 110, kBlack);
    row("lower stem, above it", Schematic, 164, 109, kWhite);
    // The last pixel of a 251 x 151 picture; coordinates start at zero.
    row("ground, bottom-right corner", Schematic, 250, 150, kWhite);

    // Exit glyph, enabled cell.
    row("glyph ground, bottom-left (transparent colour)", Glyph, 0, 17, kOlive);
    row("glyph ground, top-left", Glyph, 0, 0, kOlive);
    row("exit sign box, top-left", Glyph, 6, 0, kBlack);
    row("exit sign box, bottom-right", Glyph, 11, 2, kBlack);
    row("exit sign bar, left", Glyph, 7, 1, kLime);
    row("exit sign bar, right", Glyph, 10, 1, kLime);
    row("lintel, left end", Glyph, 4, 4, kNavy);
    row("lintel, right end", Glyph, 13, 4, kNavy);
    row("left post, bottom", Glyph, 4, 15, kNavy);
    row("right post, top", Glyph, 13, 5, kNavy);
    // Neighbouring pixels of the leaf differ in colour, so these two probes fix the phase of the
    // pattern as well as its colours.
    row("door leaf, magenta square", Glyph, 5, 5, kFuchsia);
    row("door leaf, purple square", Glyph, 6, 5, kPurple);
    row("door edge", Glyph, 8, 10, kBlack);
    row("opening, cyan square at the top", Glyph, 9, 5, kAqua);
    row("opening, white square at the top", Glyph, 10, 5, kWhite);
    row("opening, plain white at the bottom", Glyph, 9, 15, kWhite);
    row("floor line, left", Glyph, 0, 16, kNavy);
    row("floor line, right", Glyph, 17, 16, kNavy);
    row("floor strip, left end", Glyph, 1, 17, kGrey);
    row("floor strip, right end", Glyph, 17, 17, kGrey);
    // Written as 18 plus the position in the enabled cell, so it can be compared with the lintel's
    // navy end at (4, 4).
    row("disabled lintel, grey", Glyph, 18 + 4, 4, kGrey);
    // The shadow lies one pixel right of and one below the outline, so the lintel end at (4, 4)
    // casts white on (5, 5).
    row("disabled lintel, white shadow", Glyph, 18 + 5, 5, kWhite);

    // Icon.
    row("icon frame, top-left", Icon, 0, 0, kRed);
    row("icon frame, top middle", Icon, 15, 0, kRed);
    row("icon frame, bottom-right", Icon, 31, 31, kRed);
    row("icon frame, left middle", Icon, 0, 16, kRed);
    // Column 0 belongs to the red frame, so a cut 6 deep covers x 1 to 6 and the field starts at x
    // 7. The cuts shrink down the rows as 6, 4, 3, 2, 1, 1 and are gone by row 7.
    row("icon corner, row 1 cut 6 deep", Icon, 6, 1, kGreen);
    row("icon corner, row 1 field", Icon, 7, 1, kLime);
    row("icon corner, row 2 cut 4 deep", Icon, 4, 2, kGreen);
    row("icon corner, row 2 field", Icon, 5, 2, kLime);
    row("icon corner, row 3 cut 3 deep", Icon, 3, 3, kGreen);
    row("icon corner, row 4 cut 2 deep", Icon, 2, 4, kGreen);
    row("icon corner, row 5 cut 1 deep", Icon, 1, 5, kGreen);
    row("icon corner, row 6 cut 1 deep", Icon, 1, 6, kGreen);
    row("icon corner, row 6 field", Icon, 2, 6, kLime);
    row("icon corner, row 7 field", Icon, 1, 7, kLime);
    // The other corners are reflections within 0 to 31: x 25 stands for 6 and x 24 for 7, and (30,
    // 25) answers to (1, 6) at the top left.
    row("icon top-right corner", Icon, 25, 1, kGreen);
    row("icon top-right field", Icon, 24, 1, kLime);
    row("icon bottom-left corner", Icon, 6, 30, kGreen);
    row("icon bottom-right corner", Icon, 30, 25, kGreen);
    row("icon upper rail, left end", Icon, 3, 10, kBlack);
    // The rails run from x 3 to x 28, so x 29 must already show the field.
    row("icon upper rail, past its right end", Icon, 29, 10, kLime);
    row("icon lower rail, right end", Icon, 28, 20, kBlack);
    row("icon terminal tick, left top", Icon, 4, 9, kBlack);
    row("icon terminal tick, right bottom", Icon, 27, 21, kBlack);
    row("icon R1, corner", Icon, 13, 11, kBlack);
    row("icon R1, hollow", Icon, 10, 10, kLime);
    row("icon Zener bar, right end", Icon, 20, 14, kBlack);
    row("icon Zener flag", Icon, 20, 15, kBlack);
    row("icon triangle tip row, beside it", Icon, 14, 15, kLime);
    row("icon triangle base, left end", Icon, 13, 17, kBlack);
    row("icon diode joined to the lower rail", Icon, 16, 19, kBlack);
    row("icon load, corner", Icon, 25, 18, kBlack);
    row("icon load, hollow", Icon, 24, 15, kLime);
    row("icon load joined to the upper rail", Icon, 24, 11, kBlack);
}

// Fetches one probe and builds the picture again for it, so rows do not depend on each other. The
// message gives both colours by their hex names, enough to tell a shifted shape from a wrong
// colour.
void PicturesTest::pixels() {
    QFETCH(int, which);
    QFETCH(QPoint, at);
    QFETCH(QColor, expected);
    const QColor actual = picture(which).pixelColor(at);
    QVERIFY2(
        actual == expected,
        qPrintable(
            QStringLiteral("(%1, %2) is %3, expected %4").arg(at.x()).arg(at.y()).arg(actual.name(), expected.name())));
}

// Each row gives an area to search and the exact box its ink must fill. The area must hold no ink
// but the lettering, since a single pixel of a nearby line would stretch the box. The search for
// Rload, for example, starts at x 211, right of the line at x 209, and ends at y 62, above the
// load's outline at y 66.
void PicturesTest::schematicLettering_data() {
    QTest::addColumn<QRect>("searched");
    QTest::addColumn<QRect>("expectedInk");

    const auto row = [](const char* name, QRect searched, QRect ink) { QTest::newRow(name) << searched << ink; };
    row("input +", QRect(QPoint(8, 3), QPoint(24, 18)), QRect(QPoint(14, 9), QPoint(19, 13)));
    row("input -", QRect(QPoint(8, 105), QPoint(24, 118)), QRect(QPoint(15, 113), QPoint(18, 114)));
    row("U input", QRect(QPoint(8, 70), QPoint(50, 100)), QRect(QPoint(12, 79), QPoint(43, 93)));
    row("R1", QRect(QPoint(50, 2), QPoint(90, 20)), QRect(QPoint(60, 8), QPoint(73, 15)));
    row("VD1", QRect(QPoint(112, 45), QPoint(145, 68)), QRect(QPoint(116, 56), QPoint(137, 63)));
    row("Rload", QRect(QPoint(211, 42), QPoint(248, 62)), QRect(QPoint(212, 50), QPoint(238, 57)));
    row("load +", QRect(QPoint(216, 30), QPoint(235, 45)), QRect(QPoint(217, 35), QPoint(222, 39)));
    row("load -", QRect(QPoint(216, 100), QPoint(235, 118)), QRect(QPoint(219, 109), QPoint(222, 110)));
    row("U stab =", QRect(QPoint(135, 64), QPoint(200, 79)), QRect(QPoint(145, 70), QPoint(180, 77)));
    row("U output", QRect(QPoint(135, 81), QPoint(200, 100)), QRect(QPoint(145, 84), QPoint(186, 93)));
}

void PicturesTest::schematicLettering() {
    QFETCH(QRect, searched);
    QFETCH(QRect, expectedInk);
    const QImage image = toQImage(schematicPicture());
    // Starts as a null rectangle, and united() with a null rectangle returns the other one, so the
    // first ink pixel needs no special case.
    QRect ink;
    for (int y = searched.top(); y <= searched.bottom(); ++y) {
        for (int x = searched.left(); x <= searched.right(); ++x) {
            // Anything not pure white counts as ink, so the grey edges of smoothed letters belong
            // to the box.
            if (image.pixel(x, y) != qRgb(255, 255, 255)) {
                ink = ink.united(QRect(x, y, 1, 1));
            }
        }
    }
    // The comparison covers all four edges, so lettering that is moved, clipped or drawn in
    // another size fails. It does not look at the shapes inside the box.
    QVERIFY2(ink == expectedInk, qPrintable(QStringLiteral("ink in %1 spans %2, expected %3")
                                                .arg(rectText(searched), rectText(ink), rectText(expectedInk))));
}

// The areas follow the ink boxes of the lettering test, split where bold and regular letters share
// a label: in the input label the bold U ends at x 17 and the regular part starts at x 21.
void PicturesTest::onlyBoldLettersAreSmoothed_data() {
    QTest::addColumn<QRect>("area");
    QTest::addColumn<bool>("smoothed");
    QTest::newRow("bold U of U input -> grey edges") << QRect(QPoint(12, 79), QPoint(17, 86)) << true;
    QTest::newRow("regular input -> black only") << QRect(QPoint(21, 85), QPoint(43, 93)) << false;
    QTest::newRow("bold R1 -> grey edges") << QRect(QPoint(60, 8), QPoint(73, 15)) << true;
    QTest::newRow("bold VD1 -> grey edges") << QRect(QPoint(116, 56), QPoint(137, 63)) << true;
    QTest::newRow("regular load -> black only") << QRect(QPoint(220, 50), QPoint(238, 57)) << false;
    QTest::newRow("regular stab = -> black only") << QRect(QPoint(152, 70), QPoint(180, 77)) << false;
    QTest::newRow("regular output -> black only") << QRect(QPoint(156, 84), QPoint(186, 93)) << false;
}

// Only the presence of grey is tested, not its amount: one grey pixel satisfies a bold row, while
// a regular row must have none at all.
void PicturesTest::onlyBoldLettersAreSmoothed() {
    QFETCH(QRect, area);
    QFETCH(bool, smoothed);
    const QImage image = toQImage(schematicPicture());
    int greys = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            greys += isGrey(image.pixel(x, y)) ? 1 : 0;
        }
    }
    QVERIFY2((greys > 0) == smoothed,
             qPrintable(QStringLiteral("%1 grey pixels in %2").arg(greys).arg(rectText(area))));
}

// Besides grey and white, the olive ground is accepted, since that colour marks the transparent
// area in this cell as well.
void PicturesTest::disabledGlyphCellIsGreyAndWhiteOnly() {
    const QImage glyph = toQImage(exitGlyph());
    int outline = 0;
    for (int y = 0; y < 18; ++y) {
        for (int x = 18; x < 36; ++x) {
            const QColor colour = glyph.pixelColor(x, y);
            QVERIFY2(colour == kGrey || colour == kWhite || colour == kOlive,
                     qPrintable(QStringLiteral("(%1, %2) is %3").arg(x).arg(y).arg(colour.name())));
            outline += colour == kGrey ? 1 : 0;
        }
    }
    // The colour check alone would pass on a cell of plain ground, so a minimum of grey pixels
    // proves that an outline was drawn.
    QVERIFY2(outline > 40, qPrintable(QStringLiteral("only %1 grey outline pixels").arg(outline)));
}

// Checks the schematic in place on the form and not as a bare picture, so the position of Image1
// and the colour behind it are tested too. grab() renders the widget without the window having to
// be shown.
void PicturesTest::schematicLeavesALimeMarginInsideImage1() {
    TVoltira form;
    const QImage window = qtWidget(form)->grab().toImage();
    // pos() is measured from the parent widget, so adding it gives window coordinates as long as
    // Image1 sits directly on the grabbed widget.
    const QPoint origin = widgetOf(form.Image1)->pos();
    struct Probe {
        QPoint at;
        QColor expected;
        const char* what;
    };
    // The picture covers x 0 to 250 and y 0 to 150 of Image1. The lime probes lie just outside
    // that, in column 251 and rows 151 and 152, and would fail if the picture were stretched to
    // fill the control.
    const Probe probes[] = {
        {{0, 0}, kWhite, "picture's top-left"},           {{250, 150}, kWhite, "picture's bottom-right"},
        {{164, 39}, kRed, "upper arrowhead's tip"},       {{251, 0}, kLime, "right column, top"},
        {{251, 152}, kLime, "right column, bottom"},      {{0, 151}, kLime, "first bottom row, left"},
        {{120, 152}, kLime, "second bottom row, middle"},
    };
    // A failed QVERIFY2 returns from the test, so only the first wrong probe is reported.
    for (const Probe& probe : probes) {
        const QColor actual = window.pixelColor(origin + probe.at);
        QVERIFY2(actual == probe.expected, qPrintable(QStringLiteral("%1 at Image1 (%2, %3): %4, expected %5")
                                                          .arg(QLatin1String(probe.what))
                                                          .arg(probe.at.x())
                                                          .arg(probe.at.y())
                                                          .arg(actual.name(), probe.expected.name())));
    }
}

// The .moc file is included below because the Q_OBJECT class is defined in this source file and
// not in a header; the build generates it from here.
int main(int argc, char** argv) { return runUiTest<PicturesTest>(argc, argv); }

#include "PicturesTest.moc"
