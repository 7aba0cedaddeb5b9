// The sim printer: jobs captured in memory, failures on demand.
#include "platform/sim/sim_printer.h"

#include <algorithm>

namespace platform::sim {

// Gathers written bytes in one open job until EndJob files it as finished or CancelJob as
// cancelled. The byte limit of FailAfter runs on across writes and jobs, while an EndJob failure
// is used up by one call. A stop leaves the open job as it was.
bool SimPrinter::Ready(const StopCheck&) {
  ++ready_checks_;
  return ready_;
}

void SimPrinter::FailAfter(std::size_t bytes, int dos_code) {
  bytes_until_failure_ = bytes;
  failure_code_ = dos_code;
}

Result<std::size_t> SimPrinter::Write(const void* data, std::size_t count,
                                      const StopCheck& stop) {
  if (on_write_) on_write_();
  if (stop && stop()) return {0, kStopped};
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  std::size_t taken = count;
  if (bytes_until_failure_) taken = std::min(count, *bytes_until_failure_);
  open_job_.insert(open_job_.end(), bytes, bytes + taken);
  if (!bytes_until_failure_) return {taken, dos::kOk};
  *bytes_until_failure_ -= taken;
  // With a limit of 10, a write of 6 succeeds, the next 6 take 4 and fail, and later ones take 0.
  if (taken < count) return {taken, failure_code_};
  return {taken, dos::kOk};
}

int SimPrinter::EndJob(const StopCheck& stop) {
  if (stop && stop()) return kStopped;
  jobs_.push_back(std::move(open_job_));
  open_job_.clear();
  // The job is already filed, so a failing EndJob still adds to the finished jobs.
  const int failure = end_job_failure_;
  end_job_failure_ = dos::kOk;
  return failure;
}

void SimPrinter::CancelJob() {
  cancelled_jobs_.push_back(std::move(open_job_));
  open_job_.clear();
}

}  // namespace platform::sim
