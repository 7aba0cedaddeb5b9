// The sim machine's printer: every byte kept, job by job, a status the test switches, and a
// device failure after a given number of bytes, jobs given up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/machine.h"

namespace platform::sim {

class SimPrinter : public Printer {
 public:
  using Bytes = std::vector<std::uint8_t>;

  void Open() override { ++open_count_; }
  bool Ready(const StopCheck& stop) override;
  // Both ask the stop check first, as a real printer asks it while it waits.
  Result<std::size_t> Write(const void* data, std::size_t count, const StopCheck& stop) override;
  int EndJob(const StopCheck& stop) override;
  void CancelJob() override;

  // --- Set-up and inspection by tests -------------------------------------------------------
  void SetReady(bool ready) { ready_ = ready; }
  // The write that would pass `bytes` more bytes takes only those and fails with the code; so
  // does every write after it.
  void FailAfter(std::size_t bytes, int dos_code = dos::kDeviceWriteFault);
  // The next EndJob fails with the code (a print command that exits with a failure).
  void FailEndJob(int dos_code = dos::kDeviceWriteFault) { end_job_failure_ = dos_code; }
  // Called at every write before its bytes are taken (to look at the screen while printing).
  void OnWrite(std::function<void()> hook) { on_write_ = std::move(hook); }
  // Ended jobs, oldest first, the cancelled ones with what they had taken, and the bytes of the
  // job still open.
  const std::vector<Bytes>& jobs() const { return jobs_; }
  const std::vector<Bytes>& cancelledJobs() const { return cancelled_jobs_; }
  const Bytes& openJob() const { return open_job_; }
  int openCount() const { return open_count_; }
  int readyChecks() const { return ready_checks_; }

 private:
  bool ready_ = true;
  int open_count_ = 0;
  int ready_checks_ = 0;
  std::optional<std::size_t> bytes_until_failure_;
  int failure_code_ = dos::kOk;
  int end_job_failure_ = dos::kOk;
  std::function<void()> on_write_;
  std::vector<Bytes> jobs_;
  std::vector<Bytes> cancelled_jobs_;
  Bytes open_job_;
};

}  // namespace platform::sim
