// Shows the main window on its own, as the program will: the application
// object with its title, help file and icon, the window created as the main
// form, the message loop until the window closes.

#include "ui/Pictures.h"
#include "ui/VoltiraUnit1.h"
#include "vcl/Application.h"

int main(int argc, char** argv) {
    TApplication application(argc, argv);
    application.setIdentity(TApplicationIdentity{"org.voltira.voltira", "", iconPicture()});
    application.setHelpFile("Voltira");
    application.setTitle("Voltira");
    application.createForm(Voltira);
    return application.Run();
}
