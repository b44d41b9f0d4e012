// Translations: Qt's own texts (its edit menus, dialogs, scroll bar menus,
// message-box buttons) and the program's own, in the user's language.
#pragma once

class QLocale;

namespace translations {

// Loads Qt's translation and the program's own for locale, in place of any
// loaded before; a language without one stays English. The window keeps its
// left-to-right layout whatever the translation says.
void install(const QLocale &locale);

} // namespace translations
