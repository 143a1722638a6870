/*
 * Cuts or pads names to eight codes, and strips trailing blanks again for display.
 */
#include "records/PlayerName.h"

String8 PlayerNameOf(std::string_view codes) {
  String8 name;
  for (size_t i = 0; i < 8; ++i) {
    uint8_t c = i < codes.size() ? static_cast<uint8_t>(codes[i]) : ' ';
    name.Append(static_cast<uint8_t>(c >= 'a' && c <= 'z' ? c - 32 : c));
  }
  // Tested after padding, so empty input and eight leading blanks both become GUEST.
  if (name == "        ") name = "GUEST   ";
  return name;
}

std::string NameWithoutPadding(const String8& name) {
  std::string text(name.View());
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}
