#pragma once
// Identifiers that dialogs, their controls and their commands share, with the
// values a Windows dialog gives them, so that templates and handlers read the
// same on every platform.

namespace wendax {

// Command identifiers of the two standard buttons and the results a dialog
// or a message box ends with.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// The identifier of controls that no code refers to.
inline constexpr int IDC_STATIC = -1;

// Notification codes sent with a control's command.
inline constexpr int BN_CLICKED = 0;
inline constexpr int LBN_SELCHANGE = 1;
inline constexpr int LBN_DBLCLK = 2;

// System commands of the window menu.
inline constexpr unsigned SC_MINIMIZE = 0xF020;
inline constexpr unsigned SC_MAXIMIZE = 0xF030;
inline constexpr unsigned SC_CLOSE = 0xF060;
inline constexpr unsigned SC_RESTORE = 0xF120;

// Size types passed to a dialog's size handler.
inline constexpr int SIZE_RESTORED = 0;
inline constexpr int SIZE_MINIMIZED = 1;
inline constexpr int SIZE_MAXIMIZED = 2;

}  // namespace wendax
