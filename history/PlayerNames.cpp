#include "stats/PlayerNames.h"

#include "platform/Cp437.h"
#include "stats/Utf8.h"

String8 GameName(std::string_view codes) {
  String8 name;
  for (size_t i = 0; i < 8; ++i) {
    uint8_t c = i < codes.size() ? static_cast<uint8_t>(codes[i]) : ' ';
    name.Append(static_cast<uint8_t>(c >= 'a' && c <= 'z' ? c - 32 : c));
  }
  if (name == "        ") name = "GUEST   ";
  return name;
}

bool GameNameOfGlyphs(std::string_view text, String8& name) {
  std::string codes;
  if (!Utf8ToCp437Text(text, codes)) return false;
  name = GameName(codes);
  return true;
}

// Characters without a code become code 0, as the game's key input drops
// them; a text that is not UTF-8 is taken byte by byte.
NameArgument GameNamesOfArgument(std::string_view argument) {
  std::string codes;
  size_t at = 0;
  char32_t character;
  while (at < argument.size()) {
    if (!NextUtf8(argument, at, character)) {
      codes.assign(argument);
      break;
    }
    int code = Cp437CodeOfGlyph(character);
    if (code > 0) codes += char(code);
  }
  return NameArgument{GameName(codes), GameName(argument)};
}

std::string ShownName(const String8& name) {
  std::string_view codes = name.View();
  while (!codes.empty() && codes.back() == ' ') codes.remove_suffix(1);
  return Cp437ToUtf8(codes);
}
