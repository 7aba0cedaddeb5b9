// Jobs through CUPS's own library, on one connection to the print server from the readiness
// test to the job's end: the job is created, its one document started as text/plain, written
// as the reader sends it and finished.
#include "platform/posix/cups_queue.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "platform/posix/cups_library.h"
#include "platform/posix/pipe_signal.h"

namespace platform::posix {
namespace {

using Clock = std::chrono::steady_clock;

// How often a wait on the server asks the stop check, in seconds.
constexpr double kWaitStepSeconds = 0.05;
// One try to reach the server: one that does not answer is tried again until the stall limit,
// asking the stop check between tries; one that refuses is not there.
constexpr int kConnectTryMs = 500;
// Telling the server to cancel a job never takes longer than this.
constexpr int kCancelLimitMs = 2000;
constexpr char kJobTitle[] = "ebook";

std::int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch())
      .count();
}

}  // namespace

CupsQueue::~CupsQueue() {
  CancelJob();
  Disconnect();
}

int CupsQueue::KeepWaiting(http_t*, void* self) {
  auto& queue = *static_cast<CupsQueue*>(self);
  if (queue.stop_ != nullptr && *queue.stop_ && (*queue.stop_)()) {
    queue.stopped_ = true;
    return 0;
  }
  return NowMs() < queue.give_up_ms_ ? 1 : 0;
}

void CupsQueue::Watch(const StopCheck& stop, int limit_ms) {
  stop_ = &stop;
  stopped_ = false;
  give_up_ms_ = NowMs() + limit_ms;
  if (http_ != nullptr) cups_->httpSetTimeout(http_, kWaitStepSeconds, KeepWaiting, this);
}

int CupsQueue::Failure() const { return stopped_ ? Printer::kStopped : dos::kDeviceWriteFault; }

bool CupsQueue::Connect(const StopCheck& stop, int limit_ms) {
  Disconnect();
  const std::int64_t give_up_ms = NowMs() + limit_ms;
  while (http_ == nullptr) {
    const std::int64_t tried_ms = NowMs();
    http_ = cups_->httpConnect2(cups_->cupsServer(), cups_->ippPort(), nullptr, AF_UNSPEC,
                                cups_->cupsEncryption(), 1, kConnectTryMs, nullptr);
    if (http_ != nullptr) break;
    const bool refused = NowMs() - tried_ms < kConnectTryMs / 2;
    if (refused || NowMs() > give_up_ms || (stop && stop())) return false;
  }
  Watch(stop, limit_ms);
  return true;
}

void CupsQueue::Disconnect() {
  if (http_ != nullptr) cups_->httpClose(http_);
  http_ = nullptr;
  stop_ = nullptr;
}

bool CupsQueue::Ready(const std::string& destination, const StopCheck& stop) {
  CancelJob();
  if (cups_ == nullptr) cups_ = Cups();
  if (cups_ == nullptr) return false;
  const PipeSignalHeld pipe_signal;
  if (!Connect(stop, stall_limit_ms_)) return false;
  cups_dest_t* found =
      cups_->cupsGetNamedDest(http_, destination.empty() ? nullptr : destination.c_str(), nullptr);
  if (found == nullptr) {
    Disconnect();
    return false;
  }
  const char* state = cups_->cupsGetOption("printer-state", found->num_options, found->options);
  const char* accepting =
      cups_->cupsGetOption("printer-is-accepting-jobs", found->num_options, found->options);
  const bool stopped = state != nullptr && std::strcmp(state, "5") == 0;
  const bool rejecting = accepting != nullptr && std::strcmp(accepting, "false") == 0;
  destination_ = found->name;
  cups_->cupsFreeDests(1, found);
  if (stopped || rejecting) {
    Disconnect();
    return false;
  }
  return true;
}

int CupsQueue::Write(std::string_view bytes, const StopCheck& stop) {
  if (cups_ == nullptr || destination_.empty()) return dos::kDeviceWriteFault;
  const PipeSignalHeld pipe_signal;
  if (http_ == nullptr && !Connect(stop, stall_limit_ms_)) return dos::kDeviceWriteFault;
  Watch(stop, stall_limit_ms_);
  if (job_id_ == 0) {
    job_id_ = cups_->cupsCreateJob(http_, destination_.c_str(), kJobTitle, 0, nullptr);
    if (job_id_ == 0) return Failure();
    if (cups_->cupsStartDocument(http_, destination_.c_str(), job_id_, kJobTitle, CUPS_FORMAT_TEXT,
                                 1) != HTTP_STATUS_CONTINUE) {
      return Failure();
    }
  }
  if (bytes.empty()) return dos::kOk;
  return cups_->cupsWriteRequestData(http_, bytes.data(), bytes.size()) == HTTP_STATUS_CONTINUE
             ? dos::kOk
             : Failure();
}

int CupsQueue::EndJob(const StopCheck& stop) {
  if (job_id_ == 0) {
    Disconnect();
    return dos::kOk;
  }
  const PipeSignalHeld pipe_signal;
  Watch(stop, stall_limit_ms_);
  const ipp_status_t status = cups_->cupsFinishDocument(http_, destination_.c_str());
  if (status > IPP_STATUS_OK_EVENTS_COMPLETE) return Failure();
  job_id_ = 0;
  Disconnect();
  return dos::kOk;
}

// The connection may be in the middle of the document: the cancel goes on a fresh one.
void CupsQueue::CancelJob() {
  if (job_id_ == 0) return;
  const PipeSignalHeld pipe_signal;
  Disconnect();
  const StopCheck never_stop;
  if (Connect(never_stop, std::min(stall_limit_ms_, kCancelLimitMs))) {
    cups_->cupsCancelJob2(http_, destination_.c_str(), job_id_, 0);
  }
  job_id_ = 0;
  Disconnect();
}

}  // namespace platform::posix
