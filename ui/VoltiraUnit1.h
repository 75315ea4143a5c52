#pragma once
// The main window of Voltira: the eight entries of a regulator design, the
// Calculate and Close buttons, the four results, the messages, the title
// banner and the schematic.

#include "vcl/Buttons.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"

class TVoltira : public TForm {
public:
    const char* className() const override { return "TVoltira"; }

    // The window's controls. The window owns them; it creates all of them
    // from its design when it is created.
    TLabel* Label1;
    TLabel* Label2;
    TLabel* Label3;
    TLabel* Label4;
    TLabel* Label6;
    TLabel* Label8;
    TLabel* Label10;
    TImage* Image1;
    TEdit* E1;
    TEdit* E2;
    TEdit* E3;
    TEdit* E4;
    TEdit* E5;
    TButton* Button1;
    TLabel* Label12;
    TLabel* Label13;
    TLabel* Label14;
    TLabel* L1;
    TLabel* L2;
    TLabel* L3;
    TLabel* Label18;
    TLabel* Label19;
    TLabel* Label20;
    TEdit* E6;
    TEdit* E7;
    TEdit* E8;
    TLabel* Label21;
    TLabel* L4;
    TBitBtn* BitBtn1;
    TStaticText* StaticText1;
    TLabel* L9;
    TLabel* L10;
    TLabel* L11;

    void Button1Click(TObject* Sender);
    void BitBtn1Click(TObject* Sender);

    // Builds the window and its controls in their start state and shows it.
    TVoltira();
};

// The one main window, once the application has created it.
extern TVoltira* Voltira;
