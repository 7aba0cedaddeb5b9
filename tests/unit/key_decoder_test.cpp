// Terminal bytes to input events: a table of {bytes, events} over the key and mouse grammars of
// xterm, the linux console and rxvt, plus the Esc timeout and the mouse state.
#include "platform/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::InputEvent;
using platform::MouseButton;
using platform::MouseDirection;
using platform::terminal::KeyDecoder;

constexpr std::uint64_t kLater = 1000;  // well past the Esc timeout

// Feeds the bytes in one go and then asks as if a second had passed, so an unfinished sequence at
// the end counts as timed out. That is how a final Esc in a table row comes out as a key.
std::vector<InputEvent> DecodeAll(KeyDecoder& decoder, const std::string& bytes,
                                  std::uint64_t now_ms = 0) {
  decoder.Feed(bytes, now_ms);
  std::vector<InputEvent> events;
  while (auto event = decoder.Next(now_ms + kLater)) events.push_back(*event);
  return events;
}

// Events are compared as text so that a failing case prints both sequences readably.
std::string Describe(const InputEvent& e) {
  switch (e.kind) {
    case InputEvent::Kind::Key:
      return "Key(" + std::to_string(e.character) + "," + std::to_string(e.scan) + ")";
    case InputEvent::Kind::MouseMove:
      return "Move(" + std::to_string(static_cast<int>(e.direction)) + ")";
    case InputEvent::Kind::MouseButtonDown:
      return "Press(" + std::to_string(static_cast<int>(e.button)) + ")";
    case InputEvent::Kind::MouseButtonUp:
      return "Release(" + std::to_string(static_cast<int>(e.button)) + ")";
    case InputEvent::Kind::Terminate:
      return "Terminate";
  }
  return "?";
}

std::string Describe(const std::vector<InputEvent>& events) {
  std::string out;
  for (const InputEvent& e : events) out += Describe(e) + " ";
  return out;
}

InputEvent Key(std::uint8_t c) { return InputEvent::Key(c); }
InputEvent Ext(std::uint8_t scan) { return InputEvent::Extended(scan); }

// The bytes are a std::string rather than a C string so that a row can contain a NUL, given with
// an explicit length.
struct Case {
  const char* name;
  std::string bytes;
  std::vector<InputEvent> events;
};

// Rows worth knowing before changing the decoder: xterm sends 1 plus the modifier bits, so 5 is
// Ctrl, 3 is Alt and 2 is Shift. Ctrl-Up gives 141 and Alt-Down 160, while Shift-Right falls back
// to the plain arrow, 77. A broken UTF-8 lead byte is dropped without the character after it, so
// "\xc3(" still gives the bracket.
TEST(KeyDecoder, DecodesKeySequencesOfCommonTerminals) {
  // Some literals are split after \x1b because a hex escape takes in every hex digit that follows:
  // "\x1bd" would be one escape, not Esc and then d.
  const std::vector<Case> cases = {
      {"printable", "aZ ~", {Key('a'), Key('Z'), Key(' '), Key('~')}},
      {"enter as CR and as LF", "\r\n", {Key(13), Key(13)}},
      {"backspace as DEL and BS", "\x7f\b", {Key(8), Key(8)}},
      {"tab", "\t", {Key(9)}},
      {"ctrl letter", "\x01", {Key(1)}},
      {"ctrl-c stays character 3", "\x03", {Key(3)}},
      {"xterm arrows", "\x1b[A\x1b[B\x1b[D\x1b[C", {Ext(72), Ext(80), Ext(75), Ext(77)}},
      {"application arrows", "\x1bOA\x1bOB\x1bOD\x1bOC", {Ext(72), Ext(80), Ext(75), Ext(77)}},
      {"home end", "\x1b[H\x1b[F\x1bOH\x1bOF", {Ext(71), Ext(79), Ext(71), Ext(79)}},
      {"vt tilde home end", "\x1b[1~\x1b[4~\x1b[7~\x1b[8~", {Ext(71), Ext(79), Ext(71), Ext(79)}},
      {"page keys", "\x1b[5~\x1b[6~", {Ext(73), Ext(81)}},
      {"insert delete", "\x1b[2~\x1b[3~", {Ext(82), Ext(83)}},
      {"xterm F1-F4", "\x1bOP\x1bOQ\x1bOR\x1bOS", {Ext(59), Ext(60), Ext(61), Ext(62)}},
      {"vt F1 F5 F6 F10 F11 F12",
       "\x1b[11~\x1b[15~\x1b[17~\x1b[21~\x1b[23~\x1b[24~",
       {Ext(59), Ext(63), Ext(64), Ext(68), Ext(133), Ext(134)}},
      {"linux console F1 F5", "\x1b[[A\x1b[[E", {Ext(59), Ext(63)}},
      {"xterm modifiers on arrows",
       "\x1b[1;5A\x1b[1;5D\x1b[1;3B\x1b[1;2C",
       {Ext(141), Ext(115), Ext(160), Ext(77)}},
      {"xterm modifiers on F keys", "\x1b[1;2P\x1b[15;5~\x1b[24;3~", {Ext(84), Ext(98), Ext(140)}},
      {"rxvt ctrl and shift", "\x1b[5^\x1b[3$\x1bOd\x1b[a", {Ext(132), Ext(83), Ext(115), Ext(72)}},
      {"shift-tab", "\x1b[Z", {Ext(15)}},
      {"keypad enter", "\x1bOM", {Key(13)}},
      {"alt letters, both cases",
       "\x1bp\x1b"
       "d\x1bQ\x1b"
       "a\x1bz\x1bm\x1bl",
       {Ext(25), Ext(32), Ext(16), Ext(30), Ext(44), Ext(50), Ext(38)}},
      {"alt digits",
       "\x1b"
       "1\x1b"
       "0",
       {Ext(120), Ext(129)}},
      {"esc twice", "\x1b\x1b", {Key(27), Key(27)}},
      {"esc before a sequence", "\x1b\x1b[A", {Key(27), Ext(72)}},
      {"unknown sequences are skipped whole",
       "\x1b[99~\x1b[?1;2cX\x1b[1;5Yq",
       {Key('X'), Key('q')}},
      {"alt with no DOS key is skipped", "\x1b,x", {Key('x')}},
      {"a cut-off sequence gives way to a control byte", "\x1b[1\rz", {Key(13), Key('z')}},
      {"overlong sequence dropped", "\x1b[" + std::string(40, '1') + "~k", {Key('k')}},
      {"utf-8 with a code page 437 form",
       "\xc3\xa9\xe2\x96\x88\xc3\x9f",
       {Key(0x82), Key(0xdb), Key(0xe1)}},
      {"utf-8 without one is skipped", "\xe2\x82\xac\xf0\x9f\x98\x80o", {Key('o')}},
      {"broken utf-8 is skipped", "\xc3(\xff\x80z", {Key('('), Key('z')}},
      {"nul is skipped", std::string("\0n", 2), {Key('n')}},
  };
  // A new tracker and decoder for each row, so no half-read sequence reaches the next one.
  for (const Case& c : cases) {
    platform::MouseTracker mouse;
    KeyDecoder decoder(mouse);
    EXPECT_EQ(Describe(DecodeAll(decoder, c.bytes)), Describe(c.events)) << c.name;
  }
}

// An SGR report is button;column;row, ending in M for a press and m for a release; 32 is added for
// motion, and 64 and 65 are the wheel. In the drag, (10,5) to (14,6) is four columns against one
// row, so Right; then three rows up to (14,3), so Up; then two columns back to (12,3), so Left.
TEST(KeyDecoder, DecodesMouseReports) {
  const InputEvent up = InputEvent::Move(MouseDirection::Up);
  const InputEvent down = InputEvent::Move(MouseDirection::Down);
  const InputEvent left = InputEvent::Move(MouseDirection::Left);
  const InputEvent right = InputEvent::Move(MouseDirection::Right);
  // In the X10 form each value is sent with 32 added, and a release is button code 3, which does
  // not say which button. The decoder has to take it from the button held, here the left one. The
  // closing "!!" is column 1, row 1.
  const std::vector<Case> cases = {
      {"sgr wheel", "\x1b[<64;10;5M\x1b[<65;10;5M", {up, down}},
      {"sgr left click",
       "\x1b[<0;10;5M\x1b[<0;10;5m",
       {InputEvent::Press(MouseButton::Left), InputEvent::Release(MouseButton::Left)}},
      {"sgr right click",
       "\x1b[<2;3;4M\x1b[<2;3;4m",
       {InputEvent::Press(MouseButton::Right), InputEvent::Release(MouseButton::Right)}},
      {"sgr middle click",
       "\x1b[<1;3;4M\x1b[<1;3;4m",
       {InputEvent::Press(MouseButton::Middle), InputEvent::Release(MouseButton::Middle)}},
      // Drag from (10,5): the larger step decides; the same cell again moves nothing.
      {"sgr drag",
       "\x1b[<0;10;5M\x1b[<32;14;6M\x1b[<32;14;3M\x1b[<32;14;3M\x1b[<32;12;3M",
       {InputEvent::Press(MouseButton::Left), right, up, left}},
      // Only a drag moves the mouse; the pointer passing over cells moves nothing.
      {"sgr motion without button", "\x1b[<35;1;1M\x1b[<35;1;4M", {}},
      {"sgr middle drag",
       "\x1b[<1;5;5M\x1b[<33;5;9M",
       {InputEvent::Press(MouseButton::Middle), down}},
      {"x10 click and wheel",
       std::string("\x1b[M") + char(32 + 0) + char(32 + 7) + char(32 + 3) + "\x1b[M" +
           char(32 + 3) + char(32 + 7) + char(32 + 3) + "\x1b[M" + char(32 + 64) + "!!",
       {InputEvent::Press(MouseButton::Left), InputEvent::Release(MouseButton::Left), up}},
      {"a release never pressed is dropped", "\x1b[<0;1;1m", {}},
      {"malformed sgr skipped", "\x1b[<0;1Mk", {Key('k')}},
  };
  for (const Case& c : cases) {
    // The tracker must be new as well: the drag rows end with a button still held, which would
    // turn a later row's motion into a drag.
    platform::MouseTracker mouse;
    KeyDecoder decoder(mouse);
    EXPECT_EQ(Describe(DecodeAll(decoder, c.bytes)), Describe(c.events)) << c.name;
  }
}

TEST(KeyDecoder, MouseStateFollowsTheReports) {
  platform::MouseTracker mouse;
  KeyDecoder decoder(mouse);
  // Column 120 and row 40 come out as 80 and 25, and the second press leaves the first button
  // held.
  DecodeAll(decoder, "\x1b[<2;120;40M\x1b[<1;120;40M");  // beyond the screen: clamped
  EXPECT_TRUE(decoder.mouse().right);
  EXPECT_TRUE(decoder.mouse().middle);
  EXPECT_FALSE(decoder.mouse().left);
  EXPECT_EQ(decoder.mouse().column, 80);
  EXPECT_EQ(decoder.mouse().row, 25);
  // Releases carry a position too, so the pointer follows them to (7,8).
  DecodeAll(decoder, "\x1b[<2;7;8m\x1b[<1;7;8m");
  EXPECT_FALSE(decoder.mouse().right);
  EXPECT_FALSE(decoder.mouse().middle);
  EXPECT_EQ(decoder.mouse().column, 7);
  EXPECT_EQ(decoder.mouse().row, 8);
}

TEST(KeyDecoder, LoneEscWaitsForTheTimeout) {
  platform::MouseTracker mouse;
  KeyDecoder decoder(mouse);
  decoder.Feed("\x1b", 100);
  // The limit itself counts as elapsed: one millisecond before it the Esc is still pending, and
  // exactly at it the key comes out.
  EXPECT_FALSE(decoder.Next(100 + KeyDecoder::kEscTimeoutMs - 1));
  // Counted from the Esc's arrival at 100, so 20 ms are already used up at 120. Once the Esc has
  // been taken there is nothing to wait for, and the result is empty.
  EXPECT_EQ(decoder.MsUntilSettled(120), KeyDecoder::kEscTimeoutMs - 20);
  EXPECT_EQ(decoder.Next(100 + KeyDecoder::kEscTimeoutMs), Key(27));
  EXPECT_FALSE(decoder.MsUntilSettled(200));
}

TEST(KeyDecoder, SequenceSplitAcrossReadsStillDecodes) {
  platform::MouseTracker mouse;
  KeyDecoder decoder(mouse);
  decoder.Feed("\x1b[", 0);
  decoder.Feed("6", 10);
  EXPECT_FALSE(decoder.Next(20));
  decoder.Feed("~", 30);
  EXPECT_EQ(decoder.Next(30), Ext(81));
  // The same holds for a character of two bytes: C3 A9 is é, which is 0x82 in code page 437.
  decoder.Feed("\xc3", 40);
  decoder.Feed("\xa9", 45);
  EXPECT_EQ(decoder.Next(45), Key(0x82));
}

// Over a slow link (ssh under load) the bytes of one key come far apart; each byte restarts the
// wait, so they still make the key, and the Alt-letter rule waits as long.
TEST(KeyDecoder, BytesOfOneKeyComingSlowlyStillMakeThatKey) {
  platform::MouseTracker mouse;
  KeyDecoder decoder(mouse);
  decoder.Feed("\x1b", 0);
  // 150 ms is within the default timeout. The Esc is 300 ms old when "A" arrives, but the "[" at
  // 150 began a new wait.
  EXPECT_FALSE(decoder.Next(150));
  decoder.Feed("[", 150);
  EXPECT_FALSE(decoder.Next(300));
  decoder.Feed("A", 300);
  EXPECT_EQ(decoder.Next(300), Ext(72));
  decoder.Feed("\x1b", 1000);
  decoder.Feed("x", 1150);
  EXPECT_EQ(decoder.Next(1150), Ext(45));  // Alt-X
  // The second constructor argument replaces the default timeout, here with 30 ms.
  KeyDecoder quick(mouse, 30);
  quick.Feed("\x1b", 0);
  EXPECT_EQ(quick.Next(30), Key(27));
}

TEST(KeyDecoder, EscThenKeyTypedLaterAreTwoKeys) {
  platform::MouseTracker mouse;
  KeyDecoder decoder(mouse);
  decoder.Feed("\x1b", 0);
  // The order matters: Next runs after the timeout and before q is fed, so the Esc is already
  // handed out. Had q come while the Esc was pending, the two would have made Alt-Q, scan code 16.
  EXPECT_EQ(decoder.Next(KeyDecoder::kEscTimeoutMs + 5), Key(27));  // nothing came in time
  decoder.Feed("q", KeyDecoder::kEscTimeoutMs + 5);
  EXPECT_EQ(decoder.Next(KeyDecoder::kEscTimeoutMs + 5), Key('q'));
}

// A held-down arrow key fills the terminal's buffer faster than the reader redraws: a read can
// end inside a sequence, and its rest is read only after the reader has handled the keys before
// it. The rest still completes the sequence, never a stray Esc (which would leave the chapter).
TEST(KeyDecoder, SequenceCutByAReadStaysWholeWhileTheReaderIsBusy) {
  platform::MouseTracker mouse;
  KeyDecoder decoder(mouse);
  std::string burst;
  for (int i = 0; i < 85; ++i) burst += "\x1b[B";
  // 85 arrows of three bytes plus one Esc make 256 bytes, the shape of a 256-byte read that ends
  // just inside the 86th arrow.
  decoder.Feed(burst + "\x1b", 0);
  for (int i = 0; i < 85; ++i) ASSERT_EQ(decoder.Next(0), Ext(80)) << i;
  // Next was not called between the cut and this feed, so the pending Esc joins the new bytes. The
  // feed ends inside a sequence again to repeat the cut.
  decoder.Feed("[B\x1b[", 200);
  EXPECT_EQ(decoder.Next(200), Ext(80));
  decoder.Feed("B", 400);
  EXPECT_EQ(decoder.Next(400), Ext(80));
  // Well after the last byte, no stray Esc or letter may remain.
  EXPECT_FALSE(decoder.Next(1000));
}

// Esc O also begins the application-mode keys, so it can become Alt-O only once the wait is over.
// The other beginnings have no meaning of their own and vanish whole, rather than leaving their
// bytes as keys.
TEST(KeyDecoder, TimedOutInputIsSettled) {
  const std::vector<Case> cases = {
      {"esc O alone is Alt-O", "\x1bO", {Ext(24)}},
      {"cut-off csi is dropped", "\x1b[1;5", {}},
      {"cut-off utf-8 is dropped", "\xe2\x96", {}},
      {"cut-off x10 report is dropped", "\x1b[M!", {}},
  };
  for (const Case& c : cases) {
    platform::MouseTracker mouse;
    KeyDecoder decoder(mouse);
    decoder.Feed(c.bytes, 0);
    std::vector<InputEvent> events;
    while (auto event = decoder.Next(kLater)) events.push_back(*event);
    EXPECT_EQ(Describe(events), Describe(c.events)) << c.name;
    // Fed at the very time of the timeout: a leftover prefix would swallow this k or turn it into
    // something else.
    decoder.Feed("k", kLater);
    EXPECT_EQ(decoder.Next(kLater), Key('k')) << c.name << ": input after it decodes afresh";
  }
}

TEST(KeyDecoder, ClearDropsWhatWasNotTaken) {
  platform::MouseTracker mouse;
  KeyDecoder decoder(mouse);
  decoder.Feed("ab\x1b[", 0);
  // Both the decoded keys a and b and the half-read sequence must go. If the "\x1b[" survived, the
  // "A" fed next would complete an Up arrow.
  decoder.Clear();
  EXPECT_FALSE(decoder.Next(kLater));
  decoder.Feed("A", kLater);
  EXPECT_EQ(decoder.Next(kLater), Key('A'));
}

// The console's flow control reads the terminal's answers to its device attributes query:
// counted, never keys, also when they come between keys or split across reads.
TEST(KeyDecoder, DeviceAttributeAnswersAreCountedAndAreNoKeys) {
  platform::MouseTracker mouse;
  KeyDecoder decoder(mouse);
  // The two answers differ in length and one stands directly before b, so the decoder must end
  // each at its c and not take a neighbouring key.
  const auto events = DecodeAll(decoder, "a\x1b[?62;22cb\x1b[?1;2c");
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].character, 'a');
  EXPECT_EQ(events[1].character, 'b');
  EXPECT_EQ(decoder.device_replies(), 2u);
  decoder.Feed("\x1b[?6", 0);
  EXPECT_TRUE(DecodeAll(decoder, "c", 1).empty());
  // The count runs on over the decoder's life: two from before plus the answer that came in two
  // pieces.
  EXPECT_EQ(decoder.device_replies(), 3u);
}

// A typed character the code page cannot hold is no key, but it is counted, so the console can
// say it was not taken; broken and overlong input is junk, not counted.
TEST(KeyDecoder, CharactersWithoutACodePageFormAreCounted) {
  platform::MouseTracker mouse;
  KeyDecoder decoder(mouse);
  // In order: €, counted; é, a key; the emoji, counted; a lead byte C3 without its second byte,
  // dropped while the bracket after it stays; C1 81, an overlong form of A, which gives neither a
  // key nor a count; and o.
  const auto events = DecodeAll(decoder, "\xe2\x82\xac\xc3\xa9\xf0\x9f\x98\x80\xc3(\xc1\x81o");
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].character, 0x82);  // é
  EXPECT_EQ(events[1].character, '(');
  EXPECT_EQ(events[2].character, 'o');
  EXPECT_EQ(decoder.untypeable(), 2u);  // € and the emoji
}

TEST(KeyDecoder, ArbitraryBytesNeverCrash) {
  platform::MouseTracker mouse;
  KeyDecoder decoder(mouse);
  // A fixed seed keeps the byte stream the same on every run, so a failure can be repeated. The
  // unsigned arithmetic wraps by definition, and the byte is taken from the higher bits because
  // the low bits of such a generator repeat quickly.
  std::uint32_t seed = 12345;
  std::string bytes;
  for (int i = 0; i < 20000; ++i) {
    seed = seed * 1103515245u + 12345u;
    const char pick = static_cast<char>(seed >> 16);
    // Random bytes alone would seldom form a sequence, so every seventh byte is an Esc and many
    // others are "[".
    bytes.push_back(i % 7 == 0 ? '\x1b' : i % 11 == 0 ? '[' : pick);
  }
  // Pieces of 13 bytes do not line up with the Esc bytes, so sequences are cut at varying places.
  // The offset doubles as the clock, which moves 13 ms per piece.
  for (std::size_t at = 0; at < bytes.size(); at += 13) {
    decoder.Feed(std::string_view(bytes).substr(at, 13), at);
    while (decoder.Next(at)) {
    }
  }
  // Whatever mouse reports the noise happened to contain, the pointer must still be within these
  // bounds of the screen.
  EXPECT_LE(decoder.mouse().column, 80);
  EXPECT_GE(decoder.mouse().row, 1);
}

}  // namespace
