// Flow control on the terminal: a frame the reader waits on is followed by a device attributes
// query, and the next frame is written once the terminal has answered it (it has shown the
// frame), so on a slow line a held key folds into one frame rather than queueing minutes of
// output. Pure: the caller writes the query, counts the answers and passes in the clock.
#pragma once

#include <cstdint>
#include <optional>

namespace platform::terminal {

class FramePacing {
 public:
  // How long a frame waits for the answer to the query behind the last one. A terminal that has
  // not answered yet may never answer: after the first wait the reader no longer waits (nor
  // asks again) until an answer comes, as it does late on a slow line. Once one has come, each
  // waits as long as the line takes to carry a frame.
  static constexpr std::uint64_t kFirstAnswerWaitMs = 500;
  static constexpr std::uint64_t kAnswerWaitMs = 3000;
  // At the give-back the last answer is waited for briefly, so it reaches neither shell nor child.
  static constexpr std::uint64_t kHandBackAnswerWaitMs = 300;

  // A frame with something in it went out.
  void FrameWritten() { frame_unasked_ = true; }
  // Whether to write the query now (the reader is about to wait): true once for the frames
  // written since the last query, and only when no answer is still awaited.
  bool AskNow(std::uint64_t now_ms);
  // The decoder's count of answers read so far; a new one means the terminal caught up.
  void Answers(std::uint32_t count);
  // How long to wait still for the answer before the next frame is drawn; nothing when it need
  // not wait. Past the deadline a lost answer is given up (the next frame asks afresh), and a
  // first one left open (an answer, however late, still counts).
  std::optional<std::uint64_t> WaitBeforeFrame(std::uint64_t now_ms);
  // Until when the give-back, starting at now_ms, waits for the last answer; nothing when there
  // is none to wait for (none asked, or a terminal that never answered).
  std::optional<std::uint64_t> HandBackDeadline(std::uint64_t now_ms) const;
  bool AnswerAwaited() const { return answer_awaited_; }

 private:
  bool frame_unasked_ = false;  // a frame went out since the last query
  bool answer_awaited_ = false;
  bool terminal_answers_ = false;  // an answer came once
  bool first_wait_over_ = false;   // a first query went unanswered in time: no more waiting
  std::uint64_t answer_deadline_ms_ = 0;
  std::uint32_t answers_taken_ = 0;
};

}  // namespace platform::terminal
