#pragma once
// FormatStudio speaks Spanish: Qt's own texts (dialog buttons, file dialogs) come from Qt's Spanish
// catalogue, and the operating system's messages that reach an error text ("No such file or
// directory") are put into Spanish before they are shown.

#include <QString>

#include <exception>

class QCoreApplication;

namespace fe::studio {

// Loads Qt's Spanish catalogue into the application and makes Spanish (Mexico) the default
// locale. False when the catalogue is not installed (Debian: qt6-translations-l10n).
bool installSpanishTranslations(QCoreApplication& app);

// The text of an error as the person sees it, system messages in Spanish.
QString errorText(const std::exception& error);
QString spanishSystemMessages(QString text);

}  // namespace fe::studio
