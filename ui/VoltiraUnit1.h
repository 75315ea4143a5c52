#pragma once
// The main window of Voltira: the eight entries of a regulator design, the
// Calculate and Close buttons, the four results, the messages, the title
// banner and the schematic.

#include "vcl/Buttons.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"

// What the page around the window relies on in the browser, the design
// panel (web/panel/panel.js, panel-start.js) above all: controls found by
// their names. The web backend makes the form the page's #voltira-window
// (data-name "Voltira") and each control an element inside it whose id is
// the control's name, with aria-label its accessible name, aria-description
// its accessible description and title its hint. The panel uses these
// controls, and no other:
//
//   name        class     element of the page
//   E1 .. E8    TEdit     <input class="vcl-edit">
//   Button1     TButton   <button class="vcl-button">
//
// The panel reads the eight entries' values after each Calculate (for the
// design sheet and the page's address #E1=..&..&E8=..), and for an address it
// opens writes the values the address names, each followed by an "input"
// event as typing gives, then clicks Button1 (click()); Button1Click reads
// the values as written. It listens for the page's events: "voltira-ready"
// once the window takes input (window.voltiraReady is then true), and
// "voltira-click" with detail.name "Button1" once Button1Click, and the error
// box it may have shown, is done. While the error box is up, the page's
// <dialog> is open and the panel writes no entry.
// tests/web/control_names_test.py checks each name the panel's scripts use
// against this table, the table against the members below, and the page.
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
