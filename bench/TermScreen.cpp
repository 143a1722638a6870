// The benchmark's terminal emulator: enough of xterm to follow curses.

#include "TermScreen.h"

#include <algorithm>
#include <vector>

namespace {

enum ParserState { Ground, Escape, Csi, Osc, OscEscape, Charset, Dcs, DcsEscape };

// DEC special graphics for the line-drawing letters curses may use.
char32_t LineDrawingGlyph(char32_t c) {
  switch (c) {
    case U'j': return U'\u2518';
    case U'k': return U'\u2510';
    case U'l': return U'\u250c';
    case U'm': return U'\u2514';
    case U'n': return U'\u253c';
    case U'q': return U'\u2500';
    case U't': return U'\u251c';
    case U'u': return U'\u2524';
    case U'v': return U'\u2534';
    case U'w': return U'\u252c';
    case U'x': return U'\u2502';
    case U'a': return U'\u2592';
    case U'`': return U'\u25c6';
    case U'~': return U'\u00b7';
    default: return c;
  }
}

// Clamps a value into [low, high].
int Clamp(int value, int low, int high) { return std::max(low, std::min(high, value)); }

// Blanks columns [from, to) of one row.
void BlankCells(TermScreen& s, int row, int from, int to) {
  for (int c = std::max(0, from); c < std::min(ScreenCols, to); ++c) s.cells[row][c] = U' ';
}

// Moves rows [top, bottom] up by n, blanking the freed rows at the bottom.
void ScrollUp(TermScreen& s, int top, int bottom, int n) {
  n = std::min(n, bottom - top + 1);
  for (int r = top; r <= bottom; ++r) {
    if (r + n <= bottom) {
      std::copy(s.cells[r + n], s.cells[r + n] + ScreenCols, s.cells[r]);
    } else {
      BlankCells(s, r, 0, ScreenCols);
    }
  }
}

// Moves rows [top, bottom] down by n, blanking the freed rows at the top.
void ScrollDown(TermScreen& s, int top, int bottom, int n) {
  n = std::min(n, bottom - top + 1);
  for (int r = bottom; r >= top; --r) {
    if (r - n >= top) {
      std::copy(s.cells[r - n], s.cells[r - n] + ScreenCols, s.cells[r]);
    } else {
      BlankCells(s, r, 0, ScreenCols);
    }
  }
}

// Line feed: down one row, scrolling at the bottom margin.
void LineFeed(TermScreen& s) {
  s.wrapPending = false;
  if (s.row == s.scrollBottom) {
    ScrollUp(s, s.scrollTop, s.scrollBottom, 1);
  } else if (s.row < ScreenRows - 1) {
    ++s.row;
  }
}

// Writes one glyph at the cursor, with autowrap and insert mode.
void PutGlyph(TermScreen& s, char32_t glyph) {
  if (s.lineDrawing && glyph < 0x80) glyph = LineDrawingGlyph(glyph);
  if (s.wrapPending) {
    s.col = 0;
    LineFeed(s);
  }
  if (s.insertMode) {
    std::copy_backward(s.cells[s.row] + s.col, s.cells[s.row] + ScreenCols - 1,
                       s.cells[s.row] + ScreenCols);
  }
  s.cells[s.row][s.col] = glyph;
  s.lastGlyph = glyph;
  if (s.col == ScreenCols - 1) {
    s.wrapPending = true;
  } else {
    ++s.col;
  }
}

// The numeric parameters of a control sequence; missing ones are 0.
std::vector<int> Params(const std::string& body) {
  std::vector<int> params(1, 0);
  for (char c : body) {
    if (c >= '0' && c <= '9') {
      params.back() = params.back() * 10 + (c - '0');
    } else if (c == ';' || c == ':') {
      params.push_back(0);
    }
  }
  return params;
}

// Parameter i, with 0 or a missing one read as `fallback`.
int Param(const std::vector<int>& params, size_t i, int fallback) {
  return i < params.size() && params[i] != 0 ? params[i] : fallback;
}

// Erase in display (J) and in line (K).
void Erase(TermScreen& s, char final, int mode) {
  if (final == 'K') {
    if (mode == 0) BlankCells(s, s.row, s.col, ScreenCols);
    if (mode == 1) BlankCells(s, s.row, 0, s.col + 1);
    if (mode == 2) BlankCells(s, s.row, 0, ScreenCols);
    return;
  }
  if (mode == 0) {
    BlankCells(s, s.row, s.col, ScreenCols);
    for (int r = s.row + 1; r < ScreenRows; ++r) BlankCells(s, r, 0, ScreenCols);
  } else if (mode == 1) {
    for (int r = 0; r < s.row; ++r) BlankCells(s, r, 0, ScreenCols);
    BlankCells(s, s.row, 0, s.col + 1);
  } else {
    for (int r = 0; r < ScreenRows; ++r) BlankCells(s, r, 0, ScreenCols);
  }
}

// Control sequences without a private prefix that move or change text.
void CsiCommand(TermScreen& s, const std::vector<int>& p, char final) {
  int n = Param(p, 0, 1);
  switch (final) {
    case 'H': case 'f':
      s.row = Clamp(Param(p, 0, 1) - 1, 0, ScreenRows - 1);
      s.col = Clamp(Param(p, 1, 1) - 1, 0, ScreenCols - 1);
      break;
    case 'A': s.row = Clamp(s.row - n, 0, ScreenRows - 1); break;
    case 'B': s.row = Clamp(s.row + n, 0, ScreenRows - 1); break;
    case 'C': s.col = Clamp(s.col + n, 0, ScreenCols - 1); break;
    case 'D': s.col = Clamp(s.col - n, 0, ScreenCols - 1); break;
    case 'E': s.row = Clamp(s.row + n, 0, ScreenRows - 1); s.col = 0; break;
    case 'F': s.row = Clamp(s.row - n, 0, ScreenRows - 1); s.col = 0; break;
    case 'G': case '`': s.col = Clamp(n - 1, 0, ScreenCols - 1); break;
    case 'd': s.row = Clamp(n - 1, 0, ScreenRows - 1); break;
    case 'J': case 'K': Erase(s, final, Param(p, 0, 0)); break;
    case 'X': BlankCells(s, s.row, s.col, s.col + n); break;
    case '@':
      n = std::min(n, ScreenCols - s.col);
      std::copy_backward(s.cells[s.row] + s.col, s.cells[s.row] + ScreenCols - n,
                         s.cells[s.row] + ScreenCols);
      BlankCells(s, s.row, s.col, s.col + n);
      break;
    case 'P':
      n = std::min(n, ScreenCols - s.col);
      std::copy(s.cells[s.row] + s.col + n, s.cells[s.row] + ScreenCols, s.cells[s.row] + s.col);
      BlankCells(s, s.row, ScreenCols - n, ScreenCols);
      break;
    case 'L':
      if (s.row >= s.scrollTop && s.row <= s.scrollBottom) ScrollDown(s, s.row, s.scrollBottom, n);
      break;
    case 'M':
      if (s.row >= s.scrollTop && s.row <= s.scrollBottom) ScrollUp(s, s.row, s.scrollBottom, n);
      break;
    case 'S': ScrollUp(s, s.scrollTop, s.scrollBottom, n); break;
    case 'T': ScrollDown(s, s.scrollTop, s.scrollBottom, n); break;
    case 'b':
      for (int i = 0; i < n && i < ScreenCols * ScreenRows; ++i) PutGlyph(s, s.lastGlyph);
      return;  // printing keeps its own wrap state
    case 'r':
      s.scrollTop = Clamp(Param(p, 0, 1) - 1, 0, ScreenRows - 1);
      s.scrollBottom = Clamp(Param(p, 1, ScreenRows) - 1, s.scrollTop, ScreenRows - 1);
      s.row = 0;
      s.col = 0;
      break;
    case 'h': case 'l':
      if (Param(p, 0, 0) == 4) s.insertMode = final == 'h';
      return;
    case 'n':
      if (Param(p, 0, 0) == 6) {
        s.replies += "\x1b[" + std::to_string(s.row + 1) + ";" + std::to_string(s.col + 1) + "R";
      }
      return;
    default:
      return;  // SGR, window operations and the rest change no text
  }
  s.wrapPending = false;
}

// Runs a complete control sequence (the bytes after ESC [).
void RunCsi(TermScreen& s) {
  const std::string& body = s.sequence;
  if (body.empty()) return;
  char final = body.back();
  char first = body.front();
  bool privatePrefix = first == '?' || first == '>' || first == '=' || first == '<';
  bool intermediate = body.size() >= 2 && body[body.size() - 2] >= 0x20 && body[body.size() - 2] <= 0x2f;
  if (first == '!' && final == 'p') {  // soft reset
    s.insertMode = false;
    s.scrollTop = 0;
    s.scrollBottom = ScreenRows - 1;
    return;
  }
  if (privatePrefix || intermediate) return;  // modes, cursor keys, queries
  CsiCommand(s, Params(body.substr(0, body.size() - 1)), final);
}

// A byte after a lone ESC.
void EscapeByte(TermScreen& s, unsigned char b) {
  s.state = Ground;
  switch (b) {
    case '[': s.state = Csi; s.sequence.clear(); break;
    case ']': s.state = Osc; break;
    case 'P': s.state = Dcs; break;
    case '(': s.state = Charset; s.sequence.clear(); break;
    case ')': case '*': case '+': s.state = Charset; s.sequence = "ignore"; break;
    case '7': s.savedRow = s.row; s.savedCol = s.col; break;
    case '8': s.row = s.savedRow; s.col = s.savedCol; s.wrapPending = false; break;
    case 'D': LineFeed(s); break;
    case 'E': s.col = 0; LineFeed(s); break;
    case 'M':
      s.wrapPending = false;
      if (s.row == s.scrollTop) {
        ScrollDown(s, s.scrollTop, s.scrollBottom, 1);
      } else if (s.row > 0) {
        --s.row;
      }
      break;
    case 'c': TermReset(s); break;
    default: break;  // keypad modes and the like
  }
}

// A control character in the ground state.
void ControlByte(TermScreen& s, unsigned char b) {
  switch (b) {
    case '\r': s.col = 0; s.wrapPending = false; break;
    case '\n': case '\v': case '\f': LineFeed(s); break;
    case '\b': if (s.col > 0) --s.col; s.wrapPending = false; break;
    case '\t': s.col = std::min(ScreenCols - 1, (s.col / 8 + 1) * 8); s.wrapPending = false; break;
    case '\a': ++s.bells; break;
    case 0x1b: s.state = Escape; break;
    default: break;  // SO, SI, NUL
  }
}

// A byte in the ground state: control, or part of a UTF-8 glyph.
void GroundByte(TermScreen& s, unsigned char b) {
  if (s.utf8Left > 0 && (b & 0xc0) == 0x80) {
    s.utf8Code = (s.utf8Code << 6) | (b & 0x3f);
    if (--s.utf8Left == 0) PutGlyph(s, static_cast<char32_t>(s.utf8Code));
    return;
  }
  s.utf8Left = 0;
  if (b < 0x20 || b == 0x7f) {
    ControlByte(s, b);
  } else if (b < 0x80) {
    PutGlyph(s, b);
  } else if ((b & 0xe0) == 0xc0) {
    s.utf8Code = b & 0x1f;
    s.utf8Left = 1;
  } else if ((b & 0xf0) == 0xe0) {
    s.utf8Code = b & 0x0f;
    s.utf8Left = 2;
  } else if ((b & 0xf8) == 0xf0) {
    s.utf8Code = b & 0x07;
    s.utf8Left = 3;
  }
}

}  // namespace

void TermReset(TermScreen& s) {
  for (auto& row : s.cells) std::fill(row, row + ScreenCols, U' ');
  s.row = s.col = 0;
  s.wrapPending = false;
  s.scrollTop = 0;
  s.scrollBottom = ScreenRows - 1;
  s.insertMode = false;
  s.lineDrawing = false;
  s.state = Ground;
  s.sequence.clear();
  s.utf8Left = 0;
}

void TermFeed(TermScreen& s, const char* bytes, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    unsigned char b = static_cast<unsigned char>(bytes[i]);
    switch (s.state) {
      case Ground: GroundByte(s, b); break;
      case Escape: EscapeByte(s, b); break;
      case Csi:
        if (b == 0x1b) { s.state = Escape; break; }
        s.sequence.push_back(static_cast<char>(b));
        if (b >= 0x40 && b <= 0x7e) {
          s.state = Ground;
          RunCsi(s);
        }
        break;
      case Osc:
        if (b == '\a') s.state = Ground;
        if (b == 0x1b) s.state = OscEscape;
        break;
      case OscEscape: s.state = b == '\\' ? Ground : Osc; break;
      case Dcs: if (b == 0x1b) s.state = DcsEscape; break;
      case DcsEscape: s.state = b == '\\' ? Ground : Dcs; break;
      case Charset:
        if (s.sequence != "ignore") s.lineDrawing = b == '0';
        s.sequence.clear();
        s.state = Ground;
        break;
    }
  }
}

std::string TermRowText(const TermScreen& s, int row) {
  std::string text;
  for (int c = 0; c < ScreenCols; ++c) {
    char32_t g = s.cells[row][c];
    if (g < 0x80) {
      text.push_back(static_cast<char>(g));
    } else if (g < 0x800) {
      text.push_back(static_cast<char>(0xc0 | (g >> 6)));
      text.push_back(static_cast<char>(0x80 | (g & 0x3f)));
    } else if (g < 0x10000) {
      text.push_back(static_cast<char>(0xe0 | (g >> 12)));
      text.push_back(static_cast<char>(0x80 | ((g >> 6) & 0x3f)));
      text.push_back(static_cast<char>(0x80 | (g & 0x3f)));
    } else {
      text.push_back(static_cast<char>(0xf0 | (g >> 18)));
      text.push_back(static_cast<char>(0x80 | ((g >> 12) & 0x3f)));
      text.push_back(static_cast<char>(0x80 | ((g >> 6) & 0x3f)));
      text.push_back(static_cast<char>(0x80 | (g & 0x3f)));
    }
  }
  return text;
}

char32_t TermCell(const TermScreen& s, int row, int col) {
  if (row < 0 || row >= ScreenRows || col < 0 || col >= ScreenCols) return U' ';
  return s.cells[row][col];
}

bool TermHasText(const TermScreen& s, int row, int col, const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (TermCell(s, row, col + static_cast<int>(i)) != static_cast<unsigned char>(text[i])) return false;
  }
  return true;
}
