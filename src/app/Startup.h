#pragma once

namespace azotrix::app {

// The locale start-up shared by the desktop program and azotrix-cli, so both run the same number
// and text code paths under the user's locale (a decimal comma on Polish desktops):
// - the C locale of the whole process comes from the environment (LANG / LC_*), as Qt sets it
//   when its application object is created;
// - when a Qt application object exists, Qt's default locale is the system's and Qt's own
//   translations for that language (standard dialogs and buttons) are installed.
// Call it right after creating the application object, if there is one.
void initialiseLocale();

} // namespace azotrix::app
