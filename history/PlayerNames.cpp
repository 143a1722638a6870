#include "history/PlayerNames.h"

#include "platform/Cp437.h"
#include "records/PlayerName.h"

bool GameNameOfGlyphs(std::string_view text, String8& name) {
  std::string codes;
  if (!Utf8ToCp437Text(text, codes)) return false;
  name = PlayerNameOf(codes);
  return true;
}

// Characters without a code are dropped, as the game's key input drops
// them; a text that is not UTF-8 is taken byte by byte.
NameArgument GameNamesOfArgument(std::string_view argument) {
  std::string codes;
  char32_t character = 0;
  size_t length;
  for (size_t at = 0; at < argument.size(); at += length) {
    if (ReadUtf8(argument, at, character, length) != Utf8Form::Character) {
      codes.assign(argument);
      break;
    }
    int code = Cp437CodeOfGlyph(character);
    if (code > 0) codes += char(code);
  }
  return NameArgument{PlayerNameOf(codes), PlayerNameOf(argument)};
}

std::string ShownName(const String8& name) {
  std::string_view codes = name.View();
  while (!codes.empty() && codes.back() == ' ') codes.remove_suffix(1);
  return Cp437ToUtf8(codes);
}
