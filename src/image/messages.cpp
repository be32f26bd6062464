/*
 * Turns message numbers into text: the number is range-checked, msSystem becomes a concrete
 * language from the C locale, and the text is found by linear search in the English table.
 */
#include "image/messages.h"

#include <clocale>
#include <cstring>

#include "image/settings.h"

namespace ox::detail {
struct MessageEntry {
  int id;
  const char* text;
};
}  // namespace ox::detail

#include "messages_english.inc"

namespace ox {

namespace {

// The first entry with a matching id wins; null when none matches, which OXMessage turns into an
// empty string.
const char* Lookup(const detail::MessageEntry* table, size_t count, int id) {
  for (size_t i = 0; i < count; ++i)
    if (table[i].id == id) return table[i].text;
  return nullptr;
}

}  // namespace

TMsgLanguages SystemMsgLanguage() {
  // Querying with null leaves the locale unchanged; a program that never set its locale reports
  // "C", which matches no prefix here.
  const char* name = std::setlocale(LC_MESSAGES, nullptr);
  if (!name) return msEnglish;
  struct Prefix {
    const char* prefix;
    TMsgLanguages language;
  };
  static const Prefix prefixes[] = {
      {"it", msItalian}, {"de", msGerman},   {"es", msSpanish},  {"fr", msFrench},
      {"pt", msPortuguese}, {"nl", msDutch}, {"pl", msPolish},   {"ru", msRussian},
      {"ja", msJapanese}, {"zh", msChinese},
  };
  // Only the first two characters are compared: "de_DE.UTF-8" gives msGerman, "C" or "POSIX" give
  // English.
  for (const Prefix& p : prefixes)
    if (std::strncmp(name, p.prefix, 2) == 0) return p.language;
  return msEnglish;
}

std::string OXMessage(int id, TMsgLanguages language) {
  if (id < 0 || id >= kMessageCount) return {};
  if (language == msSystem) language = SystemMsgLanguage();
  // Only English has a table so far; every language falls back to it.
  const char* text = Lookup(kEnglishMessages, std::size(kEnglishMessages), id);
  return text ? text : std::string();
}

// Uses the language held in the global settings.
std::string OXMessage(int id) { return OXMessage(id, OXGlobalSettings().MsgLanguage()); }

}  // namespace ox
