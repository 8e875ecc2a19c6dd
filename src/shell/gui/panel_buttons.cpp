/*
 * Two lists describe the main window's panel buttons. Each entry gives the TForm1 member that
 * holds the button, its caption, its rectangle, whether it shows, the handler a click runs, and
 * whether an error from that handler sets LinkIdle again. Each list is a function-local static,
 * built on the first call and returned by reference after that, and its order is the Tab order.
 */
#include "shell/gui/panel_buttons.h"

namespace {

// Named values for the shown field, so that an entry reads as Shown or Hidden rather than as a
// bare true or false.
constexpr bool Shown = true;
constexpr bool Hidden = false;
// PhoneCommand marks a handler that clears LinkIdle while it runs, so an error that ends it must
// set LinkIdle again; NoPhoneCommand leaves LinkIdle as it is.
constexpr auto PhoneCommand = TForm1::ErrorReopensMenu::Yes;
constexpr auto NoPhoneCommand = TForm1::ErrorReopensMenu::No;

} // namespace

// Each place is x, y, width and height in the panel. For example, Options at {91, 4, 105, 25}
// covers x 91 to 195, which leaves a gap before PRG3 at x 200 on the same row.
const std::vector<PanelButton>& buttonsBeforeCheckBox() {
    // One button to a row.
    // clang-format off
    static const std::vector<PanelButton> buttons{
        {&TForm1::Button7, "Options", {91, 4, 105, 25}, Shown, &TForm1::Button7Click,
         NoPhoneCommand},
        {&TForm1::Button4, "SummSize 18", {184, 5, 79, 17}, Hidden, &TForm1::Button4Click,
         PhoneCommand},
        {&TForm1::Button6, "PRG3 library upload", {200, 4, 113, 25}, Shown, &TForm1::Button6Click,
         PhoneCommand},
        {&TForm1::Button1, "Full Refresh", {8, 32, 79, 25}, Shown, &TForm1::Button1Click,
         PhoneCommand},
        {&TForm1::Button3, "ZAVx Preferences", {91, 32, 105, 25}, Shown, &TForm1::Button3Click,
         PhoneCommand},
        {&TForm1::Button5, "UFIF2 library upload", {200, 32, 113, 25}, Shown,
         &TForm1::Button5Click, PhoneCommand},
    };
    // clang-format on
    return buttons;
}

// These sit in the row at y 60, after the check box, and three of the four are hidden.
const std::vector<PanelButton>& buttonsAfterCheckBox() {
    // One button to a row.
    // clang-format off
    static const std::vector<PanelButton> buttons{
        {&TForm1::Button9, "U", {157, 60, 20, 17}, Hidden, &TForm1::Button9Click, PhoneCommand},
        {&TForm1::Button10, "C", {178, 60, 20, 17}, Hidden, &TForm1::ButtonCli, NoPhoneCommand},
        {&TForm1::Button8, "Button8", {200, 60, 63, 17}, Hidden, &TForm1::Button8Click,
         NoPhoneCommand},
        {&TForm1::Button2, "About", {266, 60, 47, 17}, Shown, &TForm1::Button2Click,
         NoPhoneCommand},
    };
    // clang-format on
    return buttons;
}
