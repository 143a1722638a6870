// The frame composer: the bytes of one frame, from the shadow copy of the
// terminal to the video memory, with the fewest cursor moves and attribute
// changes it can find.

#include "platform/terminal/FrameComposer.h"

#include <cstring>
#include <string_view>

#include "platform/Cp437.h"

// The longest run of single-step moves worth comparing with the others.
static constexpr int MaxSingleSteps = 4;

// Fills a capability string; text longer than the capacity leaves it absent.
void SetTerminalString(TerminalString& string, const char* text) {
  size_t length = text == nullptr ? 0 : strlen(text);
  if (length >= sizeof string.text) length = 0;
  if (length > 0) memcpy(string.text, text, length);
  string.text[length] = '\0';
  string.length = static_cast<uint8_t>(length);
}

// The capability as a view (empty when absent).
static std::string_view View(const TerminalString& string) { return {string.text, string.length}; }

// Appends literal text to a part of the form; false when it would not fit.
static bool AppendPart(TerminalString& part, const char* text, size_t length) {
  if (part.length + length >= sizeof part.text) return false;
  memcpy(part.text + part.length, text, length);
  part.length = static_cast<uint8_t>(part.length + length);
  part.text[part.length] = '\0';
  return true;
}

// Each of %p1%d and %p2%d once, closing the part before it; %i and %% as
// terminfo means them, padding skipped.
bool SetTerminalAddressForm(TerminalAddressForm& form, const char* capability) {
  form = TerminalAddressForm{};
  if (capability == nullptr) return false;
  TerminalString* parts[3] = {&form.before, &form.between, &form.after};
  int numbers = 0;
  bool rowSeen = false;
  for (const char* at = capability; *at != '\0'; ++at) {
    if (at[0] == '$' && at[1] == '<' && strchr(at, '>') != nullptr) {
      at = strchr(at, '>');
      continue;
    }
    if (*at != '%') {
      if (!AppendPart(*parts[numbers], at, 1)) return false;
      continue;
    }
    ++at;
    if (*at == '%') {
      if (!AppendPart(*parts[numbers], "%", 1)) return false;
    } else if (*at == 'i') {
      form.origin = 1;
    } else if (at[0] == 'p' && (at[1] == '1' || at[1] == '2') && at[2] == '%' && at[3] == 'd' && numbers < 2) {
      bool row = at[1] == '1';
      if (row == rowSeen && numbers == 1) return false;  // the same parameter twice
      if (numbers == 0) form.columnFirst = !row;
      rowSeen = rowSeen || row;
      ++numbers;
      at += 3;
    } else {
      return false;
    }
  }
  form.used = numbers == 2;
  if (!form.used) form = TerminalAddressForm{};
  return form.used;
}

bool CanAddressCursor(const TerminalCapabilities& caps) {
  return caps.addressForm.used || caps.address[0][0].length != 0;
}

// Forgets cells, attributes and cursor.
void ComposerForget(FrameComposer& composer) {
  composer.shownValid = false;
  composer.penKnown = false;
  composer.pen = PenLook{-1, -1, false, false, false};
  composer.cursorKnown = false;
  composer.cursorRow = 0;
  composer.cursorColumn = 0;
  composer.cursorVisible = -1;
}

// A terminal without colours shows no background, so there a background
// other than black is reverse video and only blink stays.
static inline PenLook LookOf(uint8_t attribute, bool colour) {
  int foreground = attribute & 0x07;
  int background = (attribute >> 4) & 0x07;
  bool blink = (attribute & 0x80) != 0;
  if (colour)
    return PenLook{static_cast<int8_t>(foreground), static_cast<int8_t>(background), (attribute & 0x08) != 0,
                   blink, false};
  return PenLook{-1, -1, false, blink, background != 0};
}

static inline bool SameLook(const PenLook& a, const PenLook& b) {
  return a.foreground == b.foreground && a.background == b.background && a.bold == b.bold &&
         a.blink == b.blink && a.reverse == b.reverse;
}

// The glyph a cell shows: its code page 437 glyph, or a blank where a
// terminal without colours could not tell the text from its background.
static char32_t GlyphOf(VideoCell cell, bool colour) {
  if (!colour && (cell.attribute & 0x07) == ((cell.attribute >> 4) & 0x07)) return U' ';
  return Cp437ToUnicode(cell.character);
}

// The number of bytes of a glyph in UTF-8.
static int Utf8Length(char32_t character) {
  return character < 0x80 ? 1 : character < 0x800 ? 2 : character < 0x10000 ? 3 : 4;
}

// Splits "prefix ESC [ params m" into its prefix and parameters; false when
// the string does not end in a select-graphic-rendition sequence.
static bool SplitRendition(std::string_view text, std::string_view& prefix, std::string_view& params) {
  if (text.size() < 3 || text.back() != 'm') return false;
  size_t at = text.size() - 1;
  while (at > 0 && ((text[at - 1] >= '0' && text[at - 1] <= '9') || text[at - 1] == ';')) --at;
  if (at < 2 || text[at - 1] != '[' || text[at - 2] != '\033') return false;
  prefix = text.substr(0, at - 2);
  params = text.substr(at, text.size() - 1 - at);
  return true;
}

// Appends attribute strings, joining neighbouring renditions into one
// sequence ("ESC[30m" and "ESC[47m" go out as "ESC[30;47m").
static void AppendRenditions(std::string& out, const std::string_view* parts, int count) {
  char pending[6 * TerminalStringCapacity + 8];  // parameters of a rendition not yet written
  size_t pendingLength = 0;
  bool open = false;
  auto flush = [&]() {
    if (!open) return;
    out += "\033[";
    out.append(pending, pendingLength);
    out += 'm';
    open = false;
  };
  for (int i = 0; i < count; ++i) {
    std::string_view prefix, params;
    if (parts[i].empty()) continue;
    if (!SplitRendition(parts[i], prefix, params)) {
      flush();
      out += parts[i];
      continue;
    }
    if (open && prefix.empty()) {
      if (pendingLength == 0) pending[pendingLength++] = '0';
      pending[pendingLength++] = ';';
      if (params.empty()) params = "0";
      memcpy(pending + pendingLength, params.data(), params.size());
      pendingLength += params.size();
      continue;
    }
    flush();
    out += prefix;
    memcpy(pending, params.data(), params.size());
    pendingLength = params.size();
    open = true;
  }
  flush();
}

// Changes the terminal's attributes to `look`, with a reset first when an
// attribute must go off (terminfo has no way to switch them off one by one).
static void SetPen(FrameComposer& composer, const TerminalCapabilities& caps, const PenLook& look,
                   std::string& out) {
  if (composer.penKnown && SameLook(composer.pen, look)) return;
  PenLook from = composer.pen;
  std::string_view parts[6];
  int count = 0;
  bool reset = !composer.penKnown || (from.bold && !look.bold) || (from.blink && !look.blink) ||
               (from.reverse && !look.reverse) || (look.foreground < 0 && from.foreground >= 0) ||
               (look.background < 0 && from.background >= 0);
  if (reset) {
    parts[count++] = View(caps.reset);
    from = PenLook{-1, -1, false, false, false};
  }
  if (look.bold && !from.bold) parts[count++] = View(caps.bold);
  if (look.blink && !from.blink) parts[count++] = View(caps.blink);
  if (look.reverse && !from.reverse) parts[count++] = View(caps.reverse);
  if (look.foreground >= 0 && look.foreground != from.foreground)
    parts[count++] = View(caps.foreground[look.foreground]);
  if (look.background >= 0 && look.background != from.background)
    parts[count++] = View(caps.background[look.background]);
  AppendRenditions(out, parts, count);
  composer.pen = look;
  composer.penKnown = true;
}

// The bytes of a cursor move, built without allocating: at most two parts
// of a vertical and a horizontal move, each up to MaxSingleSteps strings.
struct MoveText {
  char text[2 * MaxSingleSteps * TerminalStringCapacity];
  size_t length;
};

static std::string_view View(const MoveText& move) { return {move.text, move.length}; }

// One way along an axis: `first` `repeat` times, then `second` (the
// carriage return before a move right, or nothing); the search compares
// lengths and only the way chosen is copied.
struct AxisWay {
  const TerminalString* first;
  int repeat;
  const TerminalString* second;
  size_t length;
};

// Keeps `way` when it is the first found or shorter than the one kept.
static void KeepShorter(AxisWay& best, bool& found, const AxisWay& way) {
  if (found && way.length >= best.length) return;
  best = way;
  found = true;
}

// The moves along rows or columns, so that one search finds the shortest of
// either (only columns have a way back to their start, the carriage return).
struct AxisMoves {
  const TerminalString* to;
  const TerminalString* forward;
  const TerminalString* backward;
  const TerminalString& forward1;
  const TerminalString& backward1;
  const TerminalString& start;
};

static AxisMoves RowMoves(const TerminalCapabilities& caps) {
  static const TerminalString none{};
  return AxisMoves{caps.row, caps.down, caps.up, caps.down1, caps.up1, none};
}

static AxisMoves ColumnMoves(const TerminalCapabilities& caps) {
  return AxisMoves{caps.column, caps.right, caps.left, caps.right1, caps.left1, caps.carriageReturn};
}

// The shortest way from `from` to `to` along one axis, the other left as it
// is; false when the terminal has no way.
static bool AxisMove(const AxisMoves& axis, int from, int to, AxisWay& best) {
  bool found = false;
  best = AxisWay{nullptr, 0, nullptr, 0};
  if (from == to) return true;
  const TerminalString& target = axis.to[to];
  if (target.length != 0) KeepShorter(best, found, {&target, 1, nullptr, target.length});
  int distance = to > from ? to - from : from - to;
  const TerminalString& by = to > from ? axis.forward[distance] : axis.backward[distance];
  if (by.length != 0) KeepShorter(best, found, {&by, 1, nullptr, by.length});
  const TerminalString& step = to > from ? axis.forward1 : axis.backward1;
  if (step.length != 0 && distance <= MaxSingleSteps)
    KeepShorter(best, found, {&step, distance, nullptr, size_t{step.length} * static_cast<size_t>(distance)});
  if (axis.start.length != 0) {
    const TerminalString& onward = axis.forward[to];
    if (to == 0) KeepShorter(best, found, {&axis.start, 1, nullptr, axis.start.length});
    else if (onward.length != 0)
      KeepShorter(best, found, {&axis.start, 1, &onward, size_t{axis.start.length} + onward.length});
  }
  return found;
}

// Appends a number in decimal (0 to 999 here: rows and columns of 80x25).
static void AppendDecimal(MoveText& move, int number) {
  if (number >= 100) move.text[move.length++] = static_cast<char>('0' + number / 100);
  if (number >= 10) move.text[move.length++] = static_cast<char>('0' + number / 10 % 10);
  move.text[move.length++] = static_cast<char>('0' + number % 10);
}

static void AppendText(MoveText& move, const TerminalString& part) {
  memcpy(move.text + move.length, part.text, part.length);
  move.length += part.length;
}

// The cursor address of (row, column), empty when the terminal has none.
static MoveText Address(const TerminalCapabilities& caps, int row, int column) {
  MoveText move;
  move.length = 0;
  const TerminalAddressForm& form = caps.addressForm;
  if (!form.used) {
    AppendText(move, caps.address[row][column]);
    return move;
  }
  AppendText(move, form.before);
  AppendDecimal(move, (form.columnFirst ? column : row) + form.origin);
  AppendText(move, form.between);
  AppendDecimal(move, (form.columnFirst ? row : column) + form.origin);
  AppendText(move, form.after);
  return move;
}

static void AppendWay(MoveText& move, const AxisWay& way) {
  for (int i = 0; i < way.repeat; ++i) AppendText(move, *way.first);
  if (way.second != nullptr) AppendText(move, *way.second);
}

// The bytes of the shortest move from where the cursor is to (row, column):
// the address, or a way along each axis when shorter.
static MoveText CursorMove(const FrameComposer& composer, const TerminalCapabilities& caps, int row, int column) {
  MoveText best;
  best.length = 0;
  if (composer.cursorKnown && composer.cursorRow == row && composer.cursorColumn == column) return best;
  best = Address(caps, row, column);
  if (!composer.cursorKnown) return best;
  AxisWay vertical, horizontal;
  if (!AxisMove(RowMoves(caps), composer.cursorRow, row, vertical) ||
      !AxisMove(ColumnMoves(caps), composer.cursorColumn, column, horizontal))
    return best;
  if (best.length != 0 && vertical.length + horizontal.length >= best.length) return best;
  best.length = 0;
  AppendWay(best, vertical);
  AppendWay(best, horizontal);
  return best;
}

// Moves the cursor to (row, column) of the terminal by `move`, the shortest
// way there.
static void MoveBy(FrameComposer& composer, const TerminalCapabilities& caps, const MoveText& move, int row,
                   int column, std::string& out) {
  if (move.length != 0 && !caps.movesInAttributes && composer.penKnown &&
      !SameLook(composer.pen, PenLook{-1, -1, false, false, false})) {
    // This terminal does not promise to move safely with attributes on.
    out += View(caps.reset);
    composer.pen = PenLook{-1, -1, false, false, false};
  }
  out += View(move);
  composer.cursorRow = row;
  composer.cursorColumn = column;
  composer.cursorKnown = true;
}

static void MoveTo(FrameComposer& composer, const TerminalCapabilities& caps, int row, int column,
                   std::string& out) {
  MoveBy(composer, caps, CursorMove(composer, caps, row, column), row, column, out);
}

static bool SameCell(VideoCell a, VideoCell b) { return a.character == b.character && a.attribute == b.attribute; }

// The last cell of a terminal that scrolls when it is written goes out with
// the margins off, or not at all, so that the screen never moves up a row.
static void WriteCell(FrameComposer& composer, const TerminalCapabilities& caps, int row, int column,
                      VideoCell cell, std::string& out) {
  bool last = row == caps.height - 1 && column == caps.width - 1;
  bool scrolls = last && caps.autoMargins && !caps.eatsNewline;
  if (scrolls && (caps.marginsOff.length == 0 || caps.marginsOn.length == 0)) return;
  SetPen(composer, caps, LookOf(cell.attribute, caps.colour), out);
  if (scrolls) out += View(caps.marginsOff);
  AppendUtf8(out, GlyphOf(cell, caps.colour));
  if (scrolls) out += View(caps.marginsOn);
  composer.cursorColumn = column + 1;
  // In the last column the cursor waits there or wraps, depending on the
  // terminal: the next move addresses it afresh.
  if (composer.cursorColumn >= caps.width) composer.cursorKnown = false;
}

// Whether the unchanged cells between the cursor and `column` of this row can
// be written again in fewer bytes than `move`, the move over them, takes.
static bool RewriteGap(const FrameComposer& composer, const TerminalCapabilities& caps,
                       const VideoCell (&cells)[VideoColumns], int row, int column, size_t move) {
  if (!composer.cursorKnown || !composer.penKnown || composer.cursorRow != row || composer.cursorColumn >= column)
    return false;
  size_t bytes = 0;
  for (int at = composer.cursorColumn; at < column; ++at) {
    VideoCell cell = cells[at];
    if (!SameLook(LookOf(cell.attribute, caps.colour), composer.pen)) return false;
    bytes += Utf8Length(GlyphOf(cell, caps.colour));
    if (bytes >= move) return false;
  }
  return true;
}

// Four cells (8 bytes) are compared at a time, since a changed row usually
// differs from what the terminal shows in a few cells only.
static int NextChangedColumn(const VideoCell (&shown)[VideoColumns], const VideoCell (&cells)[VideoColumns],
                             int column) {
  constexpr int Step = 4;
  while (column + Step <= VideoColumns && memcmp(&shown[column], &cells[column], Step * sizeof(VideoCell)) == 0)
    column += Step;
  while (column < VideoColumns && SameCell(shown[column], cells[column])) ++column;
  return column;
}

// A run of changed cells goes on where the last one left the cursor: no
// move to search for (a whole screen is 2000 such cells).
static bool CursorAt(const FrameComposer& composer, int row, int column) {
  return composer.cursorKnown && composer.cursorRow == row && composer.cursorColumn == column;
}

// The changed cells of one row (`cells`, row `row` of the screen), left to
// right.
static void ComposeRow(FrameComposer& composer, const TerminalCapabilities& caps,
                       const VideoCell (&cells)[VideoColumns], int row, std::string& out) {
  if (composer.shownValid && memcmp(composer.shown[row], cells, sizeof cells) == 0) return;
  for (int column = 0; column < VideoColumns; ++column) {
    if (composer.shownValid) column = NextChangedColumn(composer.shown[row], cells, column);
    if (column == VideoColumns) break;
    VideoCell cell = cells[column];
    VideoCell& shown = composer.shown[row][column];
    if (!CursorAt(composer, row, column)) {
      MoveText move = CursorMove(composer, caps, row, column);
      if (RewriteGap(composer, caps, cells, row, column, move.length)) {
        for (int at = composer.cursorColumn; at < column; ++at) WriteCell(composer, caps, row, at, cells[at], out);
      } else {
        MoveBy(composer, caps, move, row, column, out);
      }
    }
    WriteCell(composer, caps, row, column, cell, out);
    shown = cell;
  }
}

// The rows of the screen the terminal has.
static int RowsShown(const TerminalCapabilities& caps) { return caps.height < VideoRows ? caps.height : VideoRows; }

// Hiding comes first so that the cursor does not run over the screen while
// it is drawn.
static void BeginFrame(FrameComposer& composer, const TerminalCapabilities& caps, bool cursorVisible,
                       std::string& out) {
  if (!cursorVisible && composer.cursorVisible != 0) {
    out += View(caps.hideCursor);
    composer.cursorVisible = 0;
  }
}

// The cursor shown where it stands (within the terminal) or left hidden.
static void EndFrame(FrameComposer& composer, const TerminalCapabilities& caps, bool cursorVisible, int cursorRow,
                     int cursorColumn, std::string& out) {
  int rows = RowsShown(caps);
  composer.shownValid = true;
  if (!cursorVisible) return;
  if (cursorRow >= rows) cursorRow = rows - 1;
  if (cursorRow < 0) cursorRow = 0;
  if (cursorColumn < 0) cursorColumn = 0;
  if (cursorColumn >= VideoColumns) cursorColumn = VideoColumns - 1;
  MoveTo(composer, caps, cursorRow, cursorColumn, out);
  if (composer.cursorVisible != 1) {
    out += View(caps.showCursor);
    composer.cursorVisible = 1;
  }
}

// The changed cells, then the cursor.  A row nobody wrote is not read: an
// idle frame touches one row of the 25, not all 8 KB of cells and shadow.
void ComposeFrame(FrameComposer& composer, const TerminalCapabilities& caps,
                  const VideoCell (&cells)[VideoRows][VideoColumns], bool cursorVisible, int cursorRow,
                  int cursorColumn, std::string& out, uint32_t rowsWritten) {
  BeginFrame(composer, caps, cursorVisible, out);
  int rows = RowsShown(caps);
  for (int row = 0; row < rows; ++row) {
    if (composer.shownValid && (rowsWritten & (uint32_t(1) << row)) == 0) continue;
    ComposeRow(composer, caps, cells[row], row, out);
  }
  EndFrame(composer, caps, cursorVisible, cursorRow, cursorColumn, out);
}

// The notice on the first row of an erased terminal.
void ComposeNotice(FrameComposer& composer, const TerminalCapabilities& caps, const char* text, std::string& out) {
  ComposerForget(composer);
  out += View(caps.hideCursor);
  composer.cursorVisible = 0;
  out += View(caps.reset);
  composer.penKnown = true;
  out += View(Address(caps, 0, 0));
  int width = caps.width < VideoColumns ? caps.width : VideoColumns;
  if (caps.height == 1) --width;  // the last cell of a one-row terminal could scroll it
  for (int column = 0; column < width && text[column] != '\0'; ++column) out += text[column];
  composer.cursorKnown = false;
}

// Plain attributes and a shown cursor for whoever writes next.
void ComposeHandOver(FrameComposer& composer, const TerminalCapabilities& caps, std::string& out) {
  out += View(caps.reset);
  out += View(caps.showCursor);
  ComposerForget(composer);
}
