// The terminal's frame pacing as a table of sequences: frames written, queries asked, answers
// counted and the waits asked for, on a clock the test passes in.
#include "platform/terminal/frame_pacing.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

using platform::terminal::FramePacing;

// Runs a script of steps, each a letter and a number:
//   F   a frame went out          An  asked at n ms: "ask" or "-"
//   Rn  the decoder counts n answers
//   Wn  the wait before a frame at n ms: its length or "-"
//   Hn  the give-back's deadline when it starts at n ms: "until" and the time, or "-"
// and gives what the asking steps answered, in order.
std::string Answers(const std::string& script) {
  FramePacing pacing;
  std::istringstream steps(script);
  std::string step;
  std::string answers;
  const auto say = [&answers](const std::string& word) {
    answers += (answers.empty() ? "" : " ") + word;
  };
  while (steps >> step) {
    const std::uint64_t n = step.size() > 1 ? std::stoull(step.substr(1)) : 0;
    switch (step[0]) {
      case 'F':
        pacing.FrameWritten();
        break;
      case 'A':
        say(pacing.AskNow(n) ? "ask" : "-");
        break;
      case 'R':
        pacing.Answers(static_cast<std::uint32_t>(n));
        break;
      case 'W': {
        const auto wait = pacing.WaitBeforeFrame(n);
        say(wait ? std::to_string(*wait) : "-");
        break;
      }
      case 'H': {
        const auto until = pacing.HandBackDeadline(n);
        say(until ? "until" + std::to_string(*until) : "-");
        break;
      }
      default:
        ADD_FAILURE() << "unknown step " << step;
    }
  }
  return answers;
}

TEST(FramePacing, Sequences) {
  const struct Case {
    const char* name;
    const char* script;
    const char* answers;
  } kCases[] = {
      {"nothing drawn: nothing asked, nothing waited for", "A0 W0 H0", "- - -"},
      {"an answer in time ends the wait; no new frame, no new query",
       "F A0 W100 R1 W200 A200", "ask 400 - -"},
      {"once the terminal has answered, a query waits the longer wait",
       "F A0 R1 F A1000 W1100", "ask ask 2900"},
      {"frames written while an answer is awaited are asked for once it comes",
       "F F A0 F A10 R1 A20 A30", "ask - ask -"},
      // The first query stays open after its wait: the reader neither waits again nor asks.
      {"no answer ever", "F A0 W499 W500 W501 F A600 W600 H600", "ask 1 - - - - -"},
      {"a late answer: waiting starts again, the long way",
       "F A0 W500 R1 W600 F A600 W700", "ask - - ask 2900"},
      // After one answer came, a later answer missing its wait is taken as lost.
      {"a lost answer: the next frame asks afresh",
       "F A0 R1 F A100 W3099 W3100 A3150 F A3200 W3200", "ask ask 1 - - ask 3000"},
      {"the same count again is no new answer",
       "F A0 R0 W100 R1 F A300 R1 W400", "ask 400 ask 2900"},
      {"the give-back waits briefly, never past the answer's own deadline",
       "F A0 R1 F A100 H200 H3000 R2 H3000", "ask ask until500 until3100 -"},
      {"the give-back waits for no terminal that never answered", "F A0 H10 W600 H700",
       "ask - - -"},
  };
  for (const Case& c : kCases) EXPECT_EQ(Answers(c.script), c.answers) << c.name;
}

}  // namespace
