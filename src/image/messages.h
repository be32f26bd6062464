// The message table: the library's user-visible texts, looked up by number
// and language. Languages without a table of their own fall back to English.
#pragma once

#include <string>

namespace ox {

enum TMsgLanguages : uint8_t {
  msSystem,  // the user-interface language of the system
  msEnglish,
  msItalian,
  msGerman,
  msSpanish,
  msFrench,
  msPortuguese,
  msDutch,
  msPolish,
  msRussian,
  msJapanese,
  msChinese,
};

constexpr int kMessageCount = 631;

// Numbers of the messages the system's paths use.
enum TOXMessageId : int {
  MSG_PREVIEW = 0,
  MSG_ADVANCED = 1,
  MSG_ANIMATE = 2,
  MSG_FIT = 3,
  MSG_PIXELS = 4,
  MSG_FRAMES = 5,
  MSG_COLORS = 6,
  MSG_FILE = 7,
  MSG_MEM = 8,
  MSG_ALL_COMMON_GRAPHIC_FILES = 9,
  MSG_ALL_FILES = 10,
  MSG_VIDEO_FOR_WINDOWS = 11,
  MSG_DESPECK = 527,
};

// The language the system runs in (from LC_ALL / LC_MESSAGES / LANG),
// English when it cannot be told or has no table.
TMsgLanguages SystemMsgLanguage();

// Message `id` in `language` (msSystem resolves through SystemMsgLanguage);
// an empty string for numbers outside the table or without a text.
std::string OXMessage(int id, TMsgLanguages language);

// Message `id` in the settings' current language.
std::string OXMessage(int id);

}  // namespace ox
