#include "ui/VoltiraUnit1.h"

#include "calc/Captions.h"
#include "calc/Design.h"
#include "ui/Pictures.h"
#include "vcl/Application.h"

TVoltira* Voltira = nullptr;

namespace {

const AnsiString kTimesNewRoman = "Times New Roman";

// The heading of the two deviation entries, which stand under it as "lower"
// and "upper".
constexpr const char* kDeviationHeading = "Deflection Uinput from nominal importance, %";

// The looks that most controls share.

void inputCaptionLook(TLabel* label) {
    label->setColor(clAqua);
    label->setFont(TFont{kTimesNewRoman, 11, fsBold, clWindowText, RUSSIAN_CHARSET});
    label->setAlignment(taLeftJustify);
}

void resultCaptionLook(TLabel* label) {
    label->setColor(clInactiveCaptionText);
    label->setFont(TFont{kTimesNewRoman, 11, fsBold, clWindowText, RUSSIAN_CHARSET});
    label->setAlignment(taLeftJustify);
}

void resultValueLook(TLabel* label, const char* resultCaption) {
    label->setColor(clFuchsia);
    label->setFont(TFont{kTimesNewRoman, 15, fsBold, clWindowText, RUSSIAN_CHARSET});
    label->setAlignment(taLeftJustify);
    label->setHint("Output given (the result).");
    label->setCursor(crIBeam);
    // A screen reader reads the value as the label's text and says which
    // result it is from the description.
    label->setAccessibleDescription(resultCaption);
}

// A message is hidden until a calculation calls for it; its hint repeats it.
void messageLook(TLabel* label) {
    label->setColor(clRed);
    label->setFont(TFont{kTimesNewRoman, 27, 0, clBlue, RUSSIAN_CHARSET});
    label->setAlignment(taCenter);
    label->setVisible(false);
}

// `caption` names the entry for a screen reader.
void entryLook(TEdit* entry, const AnsiString& caption) {
    entry->setColor(clInfoBk);
    entry->setFont(TFont{"MS Sans Serif", 11, fsBold, clWindowText, DEFAULT_CHARSET});
    entry->setText("0");
    entry->setHint("The input data");
    entry->setAccessibleName(caption);
}

// A label with its look given before its caption, so that an auto-sized
// label is measured in its own font only: measuring it first in the form's
// font would lay its caption out, and load that face's glyphs, for nothing.
template <class Look>
TLabel* newLabel(TForm* form, const char* name, int left, int top, const char* caption, Look look) {
    auto* label = new TLabel(form);
    label->setName(name);
    label->setBounds(left, top, 0, 0);
    look(label);
    label->setCaption(caption);
    return label;
}

// A deviation entry is announced with the heading it stands under, so that a
// screen reader says more than "lower" or "upper".
AnsiString deviationName(const char* caption) { return AnsiString(kDeviationHeading) + ", " + caption; }

TEdit* newEdit(TForm* form, const char* name, int left, int top, const AnsiString& caption) {
    auto* entry = new TEdit(form);
    entry->setName(name);
    entry->setBounds(left, top, 81, 21);
    entryLook(entry, caption);
    return entry;
}

}  // namespace

TVoltira::TVoltira() {
    setName("Voltira");
    setCaption("Voltira");
    setDesignedPosition(52, 68);
    setClientSize(683, 427);
    setColor(clLime);
    setFont(TFont{kTimesNewRoman, 16, fsBold, clWindowText, RUSSIAN_CHARSET});
    setIcon(iconPicture());

    // Labels and the picture first: they are painted on the window itself,
    // in this order, under the windowed controls created after them.
    Label1 = newLabel(this, "Label1", 9, 53, kEntryCaptions[0], inputCaptionLook);
    Label2 = newLabel(this, "Label2", 9, 77, kEntryCaptions[1], inputCaptionLook);
    Label3 = newLabel(this, "Label3", 9, 101, kEntryCaptions[2], inputCaptionLook);
    Label4 = newLabel(this, "Label4", 9, 125, kDeviationHeading, inputCaptionLook);
    Label6 = newLabel(this, "Label6", 278, 126, kEntryCaptions[3], inputCaptionLook);
    Label8 = newLabel(this, "Label8", 278, 150, kEntryCaptions[4], inputCaptionLook);

    Label10 = newLabel(this, "Label10", 432, 48, "Principle scheme of the node", [](TLabel* label) {
        label->setColor(clSkyBlue);
        label->setAlignment(taLeftJustify);
    });
    Label10->setHint(Label10->caption());

    Image1 = new TImage(this);
    Image1->setName("Image1");
    Image1->setBounds(424, 72, 252, 153);
    Image1->setPicture(schematicPicture());
    Image1->setCursor(crDrag);
    Image1->setHint("Principle scheme of the Voltira");

    Label12 = newLabel(this, "Label12", 43, 328, kResultCaptions[1], resultCaptionLook);
    Label13 = newLabel(this, "Label13", 392, 304, kResultCaptions[2], resultCaptionLook);
    Label14 = newLabel(this, "Label14", 392, 328, kResultCaptions[3], resultCaptionLook);

    L1 = newLabel(this, "L1", 259, 304, "", [](TLabel* label) { resultValueLook(label, kResultCaptions[0]); });
    L2 = newLabel(this, "L2", 259, 328, "", [](TLabel* label) { resultValueLook(label, kResultCaptions[1]); });
    L3 = newLabel(this, "L3", 576, 304, "", [](TLabel* label) { resultValueLook(label, kResultCaptions[2]); });

    Label18 = newLabel(this, "Label18", 9, 174, kEntryCaptions[5], inputCaptionLook);
    Label19 = newLabel(this, "Label19", 9, 198, kEntryCaptions[6], inputCaptionLook);
    Label20 = newLabel(this, "Label20", 9, 222, kEntryCaptions[7], inputCaptionLook);
    Label21 = newLabel(this, "Label21", 43, 304, kResultCaptions[0], resultCaptionLook);

    L4 = newLabel(this, "L4", 576, 328, "", [](TLabel* label) { resultValueLook(label, kResultCaptions[3]); });

    L9 = newLabel(this, "L9", 184, 355, kMessageCheckInput, messageLook);
    L9->setHint(L9->caption());
    L10 = newLabel(this, "L10", 145, 356, kMessageChangeDiode, messageLook);
    L10->setHint(L10->caption());
    L11 = newLabel(this, "L11", 76, 388, kMessageChangeDiodeMore, messageLook);
    L11->setHint(L11->caption());

    // The windowed controls, above all labels.
    E1 = newEdit(this, "E1", 334, 51, kEntryCaptions[0]);
    E2 = newEdit(this, "E2", 334, 75, kEntryCaptions[1]);
    E3 = newEdit(this, "E3", 334, 99, kEntryCaptions[2]);
    E4 = newEdit(this, "E4", 334, 123, deviationName(kEntryCaptions[3]));
    E5 = newEdit(this, "E5", 334, 147, deviationName(kEntryCaptions[4]));

    Button1 = new TButton(this);
    Button1->setName("Button1");
    Button1->setBounds(24, 264, 641, 33);
    Button1->setCaption("Calculate Kstab., resistance R1, his power and input voltage Uinput");
    Button1->setFont(TFont{kTimesNewRoman, 19, fsUnderline, clBlack, RUSSIAN_CHARSET});
    Button1->setCursor(crHandPoint);
    Button1->setHint(Button1->caption());
    Button1->setOnClick(bindEvent(this, &TVoltira::Button1Click));

    E6 = newEdit(this, "E6", 334, 171, kEntryCaptions[5]);
    E7 = newEdit(this, "E7", 334, 195, kEntryCaptions[6]);
    E8 = newEdit(this, "E8", 334, 219, kEntryCaptions[7]);

    BitBtn1 = new TBitBtn(this);
    BitBtn1->setName("BitBtn1");
    BitBtn1->setBounds(512, 232, 89, 25);
    BitBtn1->setCaption("Close");
    BitBtn1->setGlyph(exitGlyph(), 2);
    BitBtn1->setSpacing(4);
    BitBtn1->setCursor(crHandPoint);
    BitBtn1->setHint("Output from program");
    BitBtn1->setOnClick(bindEvent(this, &TVoltira::BitBtn1Click));

    StaticText1 = new TStaticText(this);
    StaticText1->setName("StaticText1");
    StaticText1->setBounds(120, 8, 473, 33);
    StaticText1->setCaption("Voltira");
    StaticText1->setColor(clYellow);
    StaticText1->setFont(TFont{kTimesNewRoman, 21, fsBold | fsUnderline, clNavy, RUSSIAN_CHARSET});
    StaticText1->setAlignment(taCenter);
    StaticText1->setBorderStyle(sbsSingle);
    StaticText1->setBevel(bkSoft, bvRaised, bvRaised);
    StaticText1->setCursor(crCross);
    StaticText1->setHint("Voltira");

    setTabOrderChain({E1, E2, E3, E4, E5, E6, E7, E8, Button1, BitBtn1, StaticText1});

    setVisible(true);
}

// Calculate: reads E1 .. E8 with the application's decimal mark, designs the
// regulator, shows which message applies and writes the four results. An
// entry that is not a number, or a value beyond the floating-point range,
// ends the command where it is met: the messages stay hidden, the results
// keep their captions, and the error goes on to the application's guard,
// which shows it in the error box.
void TVoltira::Button1Click(TObject*) {
    L9->setVisible(false);
    L10->setVisible(false);
    L11->setVisible(false);

    const AnsiString texts[8] = {E1->text(), E2->text(), E3->text(), E4->text(),
                                 E5->text(), E6->text(), E7->text(), E8->text()};
    EntryTexts entries;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        entries[i] = texts[i];
    }
    const Calculation calculation = calculate(entries, Application->decimalMark());
    if (calculation.fault) std::rethrow_exception(calculation.fault);

    switch (calculation.outcome) {
    case CalculationOutcome::InvalidInput: L9->setVisible(true); break;
    case CalculationOutcome::DiodeUnsuitable:
        L10->setVisible(true);
        L11->setVisible(true);
        break;
    case CalculationOutcome::Computed: break;
    }

    L1->setCaption(calculation.results[0]);
    L2->setCaption(calculation.results[1]);
    L3->setCaption(calculation.results[2]);
    L4->setCaption(calculation.results[3]);
}

// Close: closes the main window, which ends the program; nothing is asked.
void TVoltira::BitBtn1Click(TObject*) { close(); }
