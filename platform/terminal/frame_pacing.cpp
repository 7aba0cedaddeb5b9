// The terminal's frame pacing: when to ask the terminal whether it has shown the last frame,
// and how long the next frame and the give-back wait for its answer.
#include "platform/terminal/frame_pacing.h"

#include <algorithm>

namespace platform::terminal {

bool FramePacing::AskNow(std::uint64_t now_ms) {
  if (answer_awaited_ || !frame_unasked_) return false;
  frame_unasked_ = false;
  answer_awaited_ = true;
  answer_deadline_ms_ = now_ms + (terminal_answers_ ? kAnswerWaitMs : kFirstAnswerWaitMs);
  return true;
}

void FramePacing::Answers(std::uint32_t count) {
  if (count == answers_taken_) return;
  answers_taken_ = count;
  answer_awaited_ = false;
  terminal_answers_ = true;
}

std::optional<std::uint64_t> FramePacing::WaitBeforeFrame(std::uint64_t now_ms) {
  if (!answer_awaited_ || (!terminal_answers_ && first_wait_over_)) return std::nullopt;
  if (now_ms < answer_deadline_ms_) return answer_deadline_ms_ - now_ms;
  if (terminal_answers_) {
    answer_awaited_ = false;
  } else {
    first_wait_over_ = true;
  }
  return std::nullopt;
}

std::optional<std::uint64_t> FramePacing::HandBackDeadline(std::uint64_t now_ms) const {
  if (!answer_awaited_ || !terminal_answers_) return std::nullopt;
  return std::min(answer_deadline_ms_, now_ms + kHandBackAnswerWaitMs);
}

}  // namespace platform::terminal
