// Translations: Qt's own texts (its edit menus, dialogs, scroll bar menus,
// message-box buttons) and the program's own, in the user's language.
#pragma once

class QLocale;

namespace translations {

// Loads Qt's translation and the program's own for locale, in place of any
// loaded before; a language without one stays English. Qt's translation also
// gives the direction of the program's menus, boxes and dialogs.
void install(const QLocale &locale);

} // namespace translations
